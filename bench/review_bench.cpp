// The review's work on large lists: the warnings over every mapping and
// MIME type the stores hold, and the words for a change of every user,
// beside a floor that does the same with SQLite directly: a scan of the
// same rows, each checked or worded as the review does. Prints figures,
// asserts nothing.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_args.h"
#include "bench/hive_db.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "review/change_words.h"
#include "review/saved_warnings.h"

namespace {

const char* const kUsage =
    "usage: review-bench [ENTRIES]\n"
    "  times the review's warnings over ENTRIES mappings and MIME types (default 100000)\n"
    "  and its words for ENTRIES users added, each beside a scan of the same rows in SQLite\n";

// Odd, so that the sorted times have a true middle one: of five runs, index 5 / 2 = 2 is taken,
// with two runs on either side.
constexpr int kRuns = 5;

// Runs `work` kRuns times and gives the median in milliseconds, so one slow run does not move the
// figure. The work must be repeatable: a count it assigns to a captured variable is the one its
// last run left.
template <class F>
double medianMs(F work) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[kRuns / 2];
}

// Every tenth mapping's folder exists; a third name a user nobody has.
std::string localOf(long i, const std::string& dir) { return i % 10 == 0 ? dir : "/srv/www/site" + std::to_string(i); }
// Users 0, 3, 6 and so on get a name of their own, the rest "Anyone", which the floor's check
// skips.
std::string userOf(long i) { return i % 3 == 0 ? "user" + std::to_string(i) : "Anyone"; }
// Every hundredth extension starts with a dot: 7 gives "7", 100 gives ".100". The number wraps at
// 10000, so longer lists repeat extensions.
std::string extensionOf(long i) { return (i % 100 == 0 ? "." : "") + std::to_string(i % 10000); }

// Appends to the global stores without clearing them, so a second call would double the lists. It
// has to run before the warnings are timed.
void fillStores(long n, const std::string& dir) {
    for (long i = 0; i < n; ++i) {
        auto d = std::make_unique<DirEntry>();
        // Every thousandth path ends in a slash: 0 gives "/site/p0/", 1 gives "/site/p1".
        std::snprintf(d->httpPath, sizeof d->httpPath, "/site/p%ld%s", i, i % 1000 == 0 ? "/" : "");
        std::snprintf(d->localDirectory, sizeof d->localDirectory, "%s", localOf(i, dir).c_str());
        std::snprintf(d->authorizedUser, sizeof d->authorizedUser, "%s", userOf(i).c_str());
        DIRINFO.push_back(std::move(d));
        auto m = std::make_unique<MimeEntry>();
        // Cut to four characters, which keeps a leading dot: 1200 gives ".1200", stored as ".120".
        std::snprintf(m->extension, sizeof m->extension, "%s", extensionOf(i).substr(0, 4).c_str());
        MIMEINFO.push_back(std::move(m));
    }
}

// Two changes a user, the key first and then its password value, so n users make 2n changes.
std::vector<PendingChange> usersAdded(long n) {
    std::vector<PendingChange> changes;
    for (long i = 0; i < n; ++i) {
        const std::string key = "SOFTWARE\\MELDRIX\\Kelvad\\Users\\user" + std::to_string(i);
        changes.push_back({REGCHANGE_KEY_ADDED, key, "", 0, "", 0, ""});
        changes.push_back({REGCHANGE_VALUE_ADDED, key, "Password", 0, "", REG_SZ, "pw" + std::to_string(i)});
    }
    return changes;
}

// Builds the floor's tables from the same generators that fill the stores. The caller owns the
// connection returned and closes it.
sqlite3* floorDb(const std::string& path, long n, const std::string& dir) {
    std::string why;
    sqlite3* db = bench::openAsHive(path, why);
    if (!db) {
        std::fprintf(stderr, "review-bench: %s\n", why.c_str());
        std::exit(1);
    }
    // The BEGIN at the end leaves a transaction open for all the inserts below; without it each
    // row would be committed by itself.
    sqlite3_exec(db, "CREATE TABLE m(path TEXT, local TEXT, user TEXT); CREATE TABLE t(ext TEXT); BEGIN", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt *m, *t;
    sqlite3_prepare_v2(db, "INSERT INTO m VALUES(?,?,?)", -1, &m, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?)", -1, &t, nullptr);
    for (long i = 0; i < n; ++i) {
        const std::string path = "/site/p" + std::to_string(i), local = localOf(i, dir), user = userOf(i);
        sqlite3_bind_text(m, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 2, local.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m, 3, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(m);
        // A statement must be reset before it can be bound again for the next row.
        sqlite3_reset(m);
        // SQLITE_TRANSIENT makes SQLite copy the text, needed here because the temporary string is
        // gone before the step runs.
        sqlite3_bind_text(t, 1, extensionOf(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(t);
        sqlite3_reset(t);
    }
    sqlite3_finalize(m);
    sqlite3_finalize(t);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// The floor of the warnings: the rows scanned, each folder looked at, each
// user looked up, each extension's first character read, a line per fault.
size_t warningsFloor(sqlite3* db) {
    // `users` stays empty, so each name other than "Anyone" gives a line. With n = 10 and no site
    // folders on the machine: nine missing folders, four users (0, 3, 6, 9) and one dot (entry 0)
    // make 14.
    std::vector<std::string> out;
    std::unordered_set<std::string> users, paths;
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "SELECT path, local, user FROM m", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        // These pointers hold only until the next step, so the lines kept in `out` are copies.
        const char* local = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const char* user = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        // With an error code passed in, a folder that cannot be looked up counts as missing
        // instead of throwing.
        std::error_code failed;
        if (!std::filesystem::is_directory(local, failed)) out.push_back(std::string("Warning: ") + local);
        if (std::strcmp(user, "Anyone") != 0 && !users.count(user)) out.push_back(std::string("Warning: ") + user);
        paths.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT ext FROM t", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        if (sqlite3_column_text(s, 0)[0] == '.') out.push_back("Warning: dot");
    sqlite3_finalize(s);
    return out.size();
}

// The floor of the words: the users' rows scanned, a line made for each.
size_t wordsFloor(sqlite3* db, long n) {
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS u(name TEXT, password TEXT)", nullptr, nullptr, nullptr);
    // Only the first call fills the table, and that falls inside the timing; the median of five
    // leaves it out as the slowest run. The flag is one for the process, so this serves a single
    // database.
    static bool filled = false;
    if (!filled) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* u;
        sqlite3_prepare_v2(db, "INSERT INTO u VALUES(?, 'pw')", -1, &u, nullptr);
        for (long i = 0; i < n; ++i) {
            sqlite3_bind_text(u, 1, ("user" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(u);
            sqlite3_reset(u);
        }
        sqlite3_finalize(u);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        filled = true;
    }
    std::vector<std::string> out;
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "SELECT name FROM u", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back(std::string("Users: ") + reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + " added");
    sqlite3_finalize(s);
    return out.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    const long n = argc > 1 ? bench::count("review-bench", argv[1], 1, 999999, kUsage) : 100000;
    // A writable array, since mkdtemp puts the folder's real name in place of the X's.
    char scratch[] = "/tmp/review-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string dir = scratch;
    bench::printFloorSettings();
    fillStores(n, dir);
    size_t warned = 0, worded = 0;
    // Only the lines of the Paths page are counted here, while the floor's count takes in its dot
    // lines too, so the two need not agree.
    const double warnings = medianMs([&] { warned = savedWarnings({}).at(kPathsPage).size(); });
    // Made outside the timed work, so only the wording is measured.
    const std::vector<PendingChange> changes = usersAdded(n);
    const double words = medianMs([&] { worded = wordChanges(changes).at(kUsersPage).size(); });
    sqlite3* db = floorDb(dir + "/floor.db", n, dir);
    size_t floorWarned = 0, floorWorded = 0;
    const double warningsScan = medianMs([&] { floorWarned = warningsFloor(db); });
    const double wordsScan = medianMs([&] { floorWorded = wordsFloor(db, n); });
    sqlite3_close(db);
    // Removed only now: every tenth mapping names this folder, which must exist while both
    // warnings are timed, and the floor's database lies in it.
    std::filesystem::remove_all(dir);
    std::printf("warnings over %ld mappings and MIME types: %8.1f ms (%zu on the Paths page)   floor %8.1f ms (%zu)\n",
                n, warnings, warned, warningsScan, floorWarned);
    std::printf("words for %ld users added:                %8.1f ms (%zu lines)              floor %8.1f ms (%zu)\n", n,
                words, worded, wordsScan, floorWorded);
    return 0;
}
