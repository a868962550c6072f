/*
 * Times the net change of an edit written straight through SQLite, as a lower mark for the
 * editor's OK. Both floors open the hive, find the row ids and build the journal's rows before the
 * clock starts. They then run one transaction that holds the edits and JournalRows::write, and
 * read the clock after COMMIT, so the commit's own cost is in the figure. Db owns the connection,
 * and its helpers end in die when a call fails.
 */
#include "bench/journal_bench/journal_floor.h"

#include <chrono>

#include "bench/editor_bench/fail.h"
#include "bench/hive_db.h"
#include "bench/journal_bench/edits.h"
#include "bench/journal_bench/every_entry_plan.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::registry::ChangeKind;

constexpr const char* kUsersPath = "SOFTWARE\\MELDRIX\\Kelvad\\Users";
constexpr const char* kUserCount = "Number of Users";

// Copying is barred because two owners would close the same connection. Statements have to be
// finalized before the Db goes, since sqlite3_close refuses while one is left.
class Db {
public:
    explicit Db(const std::string& hive) {
        std::string why;
        if (!(db = bench::openAsHive(hive, why))) die("floor: " + why);
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail();
        return s;
    }
    // For statements that return no rows. The reset makes the statement ready for new bindings;
    // the old ones stay until they are bound again.
    void done(sqlite3_stmt* s) {
        if (sqlite3_step(s) != SQLITE_DONE) fail();
        sqlite3_reset(s);
    }
    [[noreturn]] void fail() { die(std::string("floor: ") + sqlite3_errmsg(db)); }

    sqlite3* db = nullptr;
};

double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The Users key's row and its count's value row, with the count.
struct UsersRows {
    // `count` is the row id of the count's value; the number itself is in `was`, as text.
    int64_t key = 0, count = 0;
    std::string was;
};

UsersRows findUsers(Db& db) {
    UsersRows u;
    sqlite3_stmt* s = db.prepare("SELECT id FROM key WHERE parent = ?1 AND name = ?2");
    // Row 1 is HKEY_LOCAL_MACHINE, as kRootKey in every_entry_plan.cpp. Each level found becomes
    // the parent of the next look-up.
    int64_t at = 1;
    for (const char* level : {"SOFTWARE", "MELDRIX", "Kelvad", "Users"}) {
        sqlite3_bind_int64(s, 1, at);
        sqlite3_bind_text(s, 2, level, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) die(std::string("floor: no key ") + level);
        at = sqlite3_column_int64(s, 0);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    u.key = at;
    s = db.prepare("SELECT id, data FROM value WHERE key = ?1 AND name = ?2");
    sqlite3_bind_int64(s, 1, u.key);
    sqlite3_bind_text(s, 2, kUserCount, -1, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW) die("floor: the users have no count");
    u.count = sqlite3_column_int64(s, 0);
    // The column's bytes belong to the statement, so they are copied before it is finalized.
    u.was.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)), static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    sqlite3_finalize(s);
    return u;
}

void insertUser(Db& db, const UsersRows& u) {
    sqlite3_stmt* s = db.prepare("INSERT INTO key(parent, name) VALUES(?1, ?2)");
    sqlite3_bind_int64(s, 1, u.key);
    sqlite3_bind_text(s, 2, kAddedUser, -1, SQLITE_STATIC);
    db.done(s);
    sqlite3_finalize(s);
    s = db.prepare("INSERT INTO value(key, name, type, data) VALUES(?1, 'Password', ?2, ?3)");
    // The rowid of the key just inserted; it must be read before the value's own insert replaces
    // it.
    sqlite3_bind_int64(s, 1, sqlite3_last_insert_rowid(db.db));
    sqlite3_bind_int(s, 2, REG_SZ);
    sqlite3_bind_blob(s, 3, kAddedPassword, static_cast<int>(std::strlen(kAddedPassword)), SQLITE_STATIC);
    db.done(s);
    sqlite3_finalize(s);
}

// SQLITE_STATIC makes no copy of `data`, which is enough because the statement is stepped before
// this returns.
void updateValue(Db& db, sqlite3_stmt* s, int64_t value, const std::string& data) {
    sqlite3_bind_int64(s, 1, value);
    sqlite3_bind_blob(s, 2, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    db.done(s);
}

}  // namespace

FloorFigure oneUserAddedFloor(const std::string& hive) {
    Db db(hive);
    const UsersRows u = findUsers(db);
    // The count is stored as decimal text: "12" is read as 12 and written back as "13".
    const std::string now = std::to_string(std::stol(u.was) + 1);
    const std::string user = std::string(kUsersPath) + "\\" + kAddedUser;
    JournalRows rows;
    rows.add({ChangeKind::valueChanged, kUsersPath, kUserCount, REG_SZ, u.was, REG_SZ, now});
    rows.add({ChangeKind::keyAdded, user, {}, 0, {}, 0, {}});
    rows.add({ChangeKind::valueAdded, user, "Password", 0, {}, REG_SZ, kAddedPassword});

    const auto t0 = Clock::now();
    // IMMEDIATE takes the write lock here rather than at the first insert.
    db.exec("BEGIN IMMEDIATE");
    insertUser(db, u);
    sqlite3_stmt* s = db.prepare("UPDATE value SET data = ?2 WHERE id = ?1");
    updateValue(db, s, u.count, now);
    sqlite3_finalize(s);
    rows.write(db.db);
    db.exec("COMMIT");
    return {since(t0), static_cast<int64_t>(rows.size())};
}

FloorFigure everyEntryFloor(const std::string& hive) {
    Db db(hive);
    const EveryEntryPlan plan = planEveryEntry(db.db);

    const auto t0 = Clock::now();
    db.exec("BEGIN IMMEDIATE");
    // Prepared once and run again for each id, so the parsing is paid for one time in the figure.
    sqlite3_stmt* s = db.prepare("DELETE FROM key WHERE id = ?1");
    for (int64_t key : plan.deletedKeys) {
        sqlite3_bind_int64(s, 1, key);
        db.done(s);
    }
    sqlite3_finalize(s);
    s = db.prepare("UPDATE value SET data = ?2 WHERE id = ?1");
    for (const EveryEntryPlan::Update& u : plan.updates) updateValue(db, s, u.value, u.data);
    sqlite3_finalize(s);
    plan.rows.write(db.db);
    db.exec("COMMIT");
    // Counts the rows of journal_change; the round's header row is not among them.
    return {since(t0), static_cast<int64_t>(plan.rows.size())};
}
