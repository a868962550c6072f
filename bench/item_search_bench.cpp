// The find line's search alone: platform::ui::ItemSearch over an ItemList
// showing a source of N user names (as the editors' lists show the users),
// sorted as a sorted list takes them. For three parts, one held by a few
// names, one by very many ("a") and one by none, it times the first search
// after the list changed (which copies every text first) and a later one
// (which scans the copy), beside the floor: the plainest way to do the same
// with SQLite directly, `SELECT count(*) FROM t WHERE name LIKE '%part%'`
// on a table of the same names in a file opened with the hive's settings,
// warm, measured in the same run. Each figure is the median of TIMES runs;
// each count found is checked against the floor's. Prints; asserts nothing.
//
//   item-search-bench [N,...] [TIMES]   (default 100000,1000000,2000000 and 5)

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_args.h"
#include "bench/hive_db.h"
#include "platform/threads/pool.h"
#include "platform/ui/controls/item_list.h"
#include "platform/ui/controls/item_search.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: item-search-bench [N,...] [TIMES]\n"
    "       the find line's search over lists of N names (each 1 to 5000000; default\n"
    "       100000,1000000,2000000): the first search, which copies the texts, and a later one,\n"
    "       for a part a few names hold, \"a\" and a part none holds; beside the floor, SQLite's\n"
    "       count of the names LIKE '%part%' on a table of the same names. Each figure the\n"
    "       median of TIMES runs (1 to 1000, default 5). Prints; asserts nothing.\n";

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "item-search-bench: %s\n", why.c_str());
    std::exit(1);
}

double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool lessNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    return a.size() < b.size();
}

// Names as a server's users have them: a first and a last name and a
// number, drawn without repeats from a seeded generator.
const char* const kFirst[] = {"nils", "ada",  "maria", "jon",  "li",   "omar", "sofia", "ken",  "ines", "pavel",
                              "anna", "lars", "mei",   "eva",  "raj",  "yuki", "hana",  "paul", "sara", "ivan",
                              "lena", "amir", "chloe", "hugo", "kira", "leo",  "mira",  "noah", "olga", "rosa"};
const char* const kLast[] = {"clark",  "berg",  "okafor", "tanaka", "novak", "silva", "haddad", "lund",
                             "meyer",  "rossi", "kowal",  "dubois", "ito",   "smith", "brown",  "khan",
                             "nagy",   "costa", "weber",  "moreau", "olsen", "sato",  "lopez",  "walker",
                             "santos", "kato",  "perez",  "young",  "king",  "wolf"};
constexpr uint64_t kNumbers = 10000;

// The names, sorted as the list takes them, in one buffer.
struct Names {
    std::string chars;
    std::vector<uint32_t> starts;  // and one past the last
    int count() const { return static_cast<int>(starts.size()) - 1; }
    std::string_view at(int i) const {
        return std::string_view(chars).substr(starts[static_cast<size_t>(i)],
                                              starts[static_cast<size_t>(i) + 1] - starts[static_cast<size_t>(i)]);
    }
};

Names makeNames(int n) {
    constexpr uint64_t kFirsts = sizeof kFirst / sizeof kFirst[0], kLasts = sizeof kLast / sizeof kLast[0];
    const uint64_t space = kFirsts * kLasts * kNumbers;
    std::vector<bool> taken(space);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    uint64_t state = 0x9e3779b97f4a7c15ull;
    while (names.size() < static_cast<size_t>(n)) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t code = (state >> 17) % space;
        if (taken[code]) continue;
        taken[code] = true;
        names.push_back(std::string(kFirst[code / kNumbers / kLasts]) + "." + kLast[code / kNumbers % kLasts] +
                        std::to_string(code % kNumbers));
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    Names out;
    for (const std::string& s : names) {
        out.starts.push_back(static_cast<uint32_t>(out.chars.size()));
        out.chars += s;
    }
    out.starts.push_back(static_cast<uint32_t>(out.chars.size()));
    return out;
}

// The source the list shows: it only reads, and so may be read on several threads.
ITEMSOURCE sourceOf(const Names& names) {
    ITEMSOURCE s{};
    s.context = const_cast<Names*>(&names);
    s.count = [](void* c) { return static_cast<Names*>(c)->count(); };
    s.text = [](void* c, int i, size_t* length) {
        std::string_view t = static_cast<Names*>(c)->at(i);
        *length = t.size();
        return t.data();
    };
    s.texts = [](void* c, int first, int count, ITEMTEXT* out) {
        const Names& names = *static_cast<Names*>(c);
        for (int i = 0; i < count; ++i) {
            std::string_view t = names.at(first + i);
            out[i] = {t.data(), t.size()};
        }
    };
    return s;
}

long holding(const Names& names, const std::string& part) {
    long n = 0;
    for (int i = 0; i < names.count(); ++i) {
        std::string t(names.at(i));
        for (char& c : t) c = fold(c);
        if (t.find(part) != std::string::npos) ++n;
    }
    return n;
}

// Of the five-letter parts of a name in the middle, the one the fewest
// names hold but at least three.
std::string fewPart(const Names& names) {
    std::string best;
    long bestCount = 0;
    for (int at = names.count() / 2; at < names.count() && best.empty(); ++at) {
        const std::string middle(names.at(at));
        for (size_t i = 0; i + 5 <= middle.size(); ++i) {
            const std::string part = middle.substr(i, 5);
            const long n = holding(names, part);
            if (n >= 3 && (best.empty() || n < bestCount)) best = part, bestCount = n;
        }
    }
    if (best.empty()) fail("no part of a name that three names hold");
    return best;
}

// The floor's table of the same names, in a file of its own as a hive is.
class Floor {
public:
    Floor(const Names& names, const std::string& file) : file_(file) {
        removeFiles();
        std::string why;
        if (!(db_ = bench::openAsHive(file_, why))) fail(why);
        exec("CREATE TABLE t(name TEXT NOT NULL); BEGIN");
        sqlite3_stmt* s = prepare("INSERT INTO t(name) VALUES(?1)");
        for (int i = 0; i < names.count(); ++i) {
            std::string_view t = names.at(i);
            sqlite3_bind_text(s, 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec("COMMIT");
    }
    ~Floor() {
        sqlite3_close(db_);
        removeFiles();
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // The count of names holding `part`, and its time.
    long count(const std::string& part, double& ms) {
        const std::string pattern = "%" + part + "%";
        auto t0 = Clock::now();
        sqlite3_stmt* s = prepare("SELECT count(*) FROM t WHERE name LIKE ?1");
        sqlite3_bind_text(s, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_STATIC);
        const long n = sqlite3_step(s) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(s, 0)) : -1;
        sqlite3_finalize(s);
        ms = since(t0);
        return n;
    }

private:
    void removeFiles() {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + end);
    }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) fail(std::string("floor: ") + error);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db_));
        return s;
    }

    std::string file_;
    sqlite3* db_ = nullptr;
};

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    const std::string list = text;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string one = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        sizes.push_back(static_cast<int>(bench::count("item-search-bench", one.c_str(), 1, 5000000, kUsage)));
        if (comma == std::string::npos) return sizes;
        start = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 3) bench::refuse("item-search-bench", "not understood", argv[3], kUsage);
    const std::vector<int> sizes = argc > 1 ? parseSizes(argv[1]) : std::vector<int>{100000, 1000000, 2000000};
    const int times = argc > 2 ? static_cast<int>(bench::count("item-search-bench", argv[2], 1, 1000, kUsage)) : 5;
    char dir[] = "/tmp/kelvad-item-search-bench-XXXXXX";
    if (!::mkdtemp(dir)) fail("no temporary folder");

    std::printf(
        "the find line's search: ItemSearch over a list showing a source of N user names, on the pool's %zu\n"
        "threads; median of %d run%s (ms). first: after the list changed, the texts copied first; later: the\n"
        "copy scanned. floor: SQLite, SELECT count(*) FROM t WHERE name LIKE '%%part%%' on a table of the same\n"
        "names, warm\n",
        platform::threads::most(), times, times == 1 ? "" : "s");
    bench::printFloorSettings();
    std::printf("\n%9s  %-10s %9s  %9s %9s %9s  %9s %9s\n", "N", "part", "matches", "first", "later", "floor",
                "first/fl", "later/fl");
    for (int n : sizes) {
        const Names names = makeNames(n);
        const ITEMSOURCE source = sourceOf(names);
        platform::ui::ItemList list(true);
        list.setSource(&source);
        Floor floor(names, std::string(dir) + "/names.db");
        for (const std::string& part : {fewPart(names), std::string("a"), std::string("q#z")}) {
            std::vector<double> first, later, base;
            long found = -1, counted = -1;
            double ms = 0;
            floor.count(part, ms);  // warm: the table read once into the cache
            for (int r = 0; r < times; ++r) {
                platform::ui::ItemSearch search;
                auto t0 = Clock::now();
                found = search.find(list, part, -1, platform::ui::ItemSearch::From::Here).count;
                first.push_back(since(t0));
                t0 = Clock::now();
                search.find(list, part, -1, platform::ui::ItemSearch::From::Here);
                later.push_back(since(t0));
                counted = floor.count(part, ms);
                base.push_back(ms);
            }
            if (found != counted)
                fail("the search found " + std::to_string(found) + " names holding \"" + part + "\", SQLite " +
                     std::to_string(counted));
            const double f = median(first), l = median(later), b = median(base);
            std::printf("%9d  %-10s %9ld  %9.2f %9.2f %9.2f  %8.2fx %8.2fx\n", n, ("\"" + part + "\"").c_str(), found,
                        f, l, b, f / b, l / b);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
