/*
 * Keeps a history of writes in two tables of the hive's own database: one row for each change, and
 * one for the round that groups a transaction's changes by a range of row ids. A write transaction
 * calls begin(), then add() for its changes, then finish(), which writes the round and prunes old
 * ones, and ended() once it is committed or rolled back. Tables and statements are made when first
 * needed. The readers use the same statements and treat a hive without the tables as one with no
 * history.
 */
#include "platform/registry/journal.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/registry/errors.h"
#include "platform/registry/store_sql.h"

namespace platform::registry {

namespace {

// Recording, the bounds and the last committed round hold for the whole process, not for one
// Journal.
bool recording = true;
int64_t committedRound = 0;
size_t maxRounds = 1000;
size_t maxBytes = size_t(64) << 20;
// What a change row takes besides its texts and data, roughly.
constexpr int64_t kRowOverhead = 24;

// AUTOINCREMENT keeps a pruned round's id from being given out again, so an `undoes` that outlives
// its target cannot come to mean a newer round.
constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS journal_round("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  time INTEGER NOT NULL,"  // milliseconds since 1970, UTC
    "  user TEXT NOT NULL,"
    "  command BLOB NOT NULL,"  // the words, each ended by a NUL
    "  undoes INTEGER,"
    "  cut INTEGER NOT NULL,"
    "  changes INTEGER NOT NULL,"
    "  bytes INTEGER NOT NULL,"
    "  first_change INTEGER NOT NULL,"  // its rows of journal_change: ids first..last
    "  last_change INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS journal_change("
    "  id INTEGER PRIMARY KEY,"
    "  kind INTEGER NOT NULL,"
    "  key TEXT NOT NULL,"
    "  name TEXT,"
    "  old_type INTEGER,"
    "  old_data BLOB,"
    "  new_type INTEGER,"
    "  new_data BLOB);"
    "CREATE INDEX IF NOT EXISTS journal_undoes ON journal_round(undoes) WHERE undoes IS NOT NULL;";

// prepare() puts kSql[i] into st_[i], so the order here must match the indices the methods use,
// from insertChange to newest. The rounds' query serves two callers: 0 for ?1 selects all rounds,
// another number just that one.
const char* const kSql[] = {
    "INSERT INTO journal_change(kind, key, name, old_type, old_data, new_type, new_data) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "INSERT INTO journal_round(time, user, command, undoes, cut, changes, bytes, first_change, last_change) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
    "SELECT id, bytes, last_change FROM journal_round ORDER BY id DESC",
    "DELETE FROM journal_change WHERE id <= ?1",
    "DELETE FROM journal_round WHERE id <= ?1",
    "SELECT r.id, r.time, r.user, r.command, r.undoes, r.cut, r.changes, r.first_change, r.last_change, "
    "(SELECT max(u.id) FROM journal_round u WHERE u.undoes = r.id) "
    "FROM journal_round r WHERE ?1 = 0 OR r.id = ?1 ORDER BY r.id DESC",
    "SELECT kind, key, name, old_type, old_data, new_type, new_data FROM journal_change "
    "WHERE id BETWEEN ?1 AND ?2 ORDER BY id LIMIT ?3",
    "SELECT ifnull(max(id), 0) FROM journal_round",
};

std::vector<std::string> commandOverride;
// A flag of its own, since an empty list of words is a valid override too.
bool commandOverridden = false;

// The effective user's name, or text such as "uid 1000" when the account database has no entry or
// the lookup fails.
std::string userName() {
    const uid_t uid = geteuid();
    std::vector<char> buf(4096);
    passwd pw{}, *found = nullptr;
    if (getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name) return found->pw_name;
    return "uid " + std::to_string(uid);
}

// The process's own command line, the program named without its folder.
std::vector<std::string> ownCommand() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        // The last word may lack its NUL; it then runs to the end of the text.
        if (end == std::string::npos) end = all.size();
        words.emplace_back(all, at, end - at);
        at = end + 1;
    }
    // Without a slash rfind gives npos, and npos + 1 is 0, so the name stays whole;
    // "/usr/bin/tool" has its last slash at 8 and is cut from 9 on, to "tool".
    if (!words.empty()) words[0] = words[0].substr(words[0].rfind('/') + 1);
    return words;
}

// Ending words with a NUL, rather than putting one between them, keeps empty words: {"a", ""}
// becomes a, NUL, NUL, which unpacked() splits into the same two.
std::string packed(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out.append(w).push_back('\0');
    return out;
}

std::vector<std::string> unpacked(std::string_view blob) {
    std::vector<std::string> words;
    for (size_t at = 0; at < blob.size();) {
        size_t end = blob.find('\0', at);
        if (end == std::string_view::npos) end = blob.size();
        words.emplace_back(blob.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// A view into SQLite's own memory, valid only until the statement is stepped or reset, so callers
// copy it. A NULL column gives an empty view.
std::string_view columnBytes(sqlite3_stmt* s, int i) {
    const void* p = sqlite3_column_blob(s, i);
    return {static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i))};
}

// SQLITE_STATIC makes no copy: the bytes behind `d` must stay in place until the statement has
// run.
void bindBytes(sqlite3_stmt* s, int i, std::string_view d) {
    // A zero-length blob must still be a blob, not NULL.
    sqlite3_bind_blob(s, i, d.empty() ? "" : d.data(), static_cast<int>(d.size()), SQLITE_STATIC);
}

// A row of the rounds' statement: id, time, user, command, undoes, cut,
// changes, its rows first and last, and the round that undid it.
void roundAt(sqlite3_stmt* s, Round& r) {
    r.id = sqlite3_column_int64(s, 0);
    r.time = sqlite3_column_int64(s, 1);
    r.user = std::string(columnBytes(s, 2));
    r.command = unpacked(columnBytes(s, 3));
    // NULL reads as 0, which stands for "undoes nothing" here and for "not undone" in undoneBy;
    // real round ids start at 1.
    r.undoes = sqlite3_column_int64(s, 4);
    r.cut = sqlite3_column_int(s, 5) != 0;
    r.changes = sqlite3_column_int64(s, 6);
    r.undoneBy = sqlite3_column_int64(s, 9);
}

// These choose which columns add() binds: a deleted value has only its old side, an added one only
// its new, a changed one both, and a key added or deleted has neither, nor a name.
bool hasOld(ChangeKind k) { return k == ChangeKind::valueChanged || k == ChangeKind::valueDeleted; }
bool hasNew(ChangeKind k) { return k == ChangeKind::valueAdded || k == ChangeKind::valueChanged; }
bool namesSomething(ChangeKind k) { return k != ChangeKind::keyAdded && k != ChangeKind::keyDeleted; }

}  // namespace

// At least one round is kept, as prune() never drops the newest. With a byte bound of 0 rounds are
// still written, each cut before its first change.
void Journal::setBounds(size_t rounds, size_t bytes) {
    maxRounds = rounds ? rounds : 1;
    maxBytes = bytes;
}

void Journal::setRecording(bool on) { recording = on; }

int64_t Journal::committed() { return committedRound; }

void Journal::setCommand(std::vector<std::string> words) {
    commandOverride = std::move(words);
    commandOverridden = true;
}

Journal::~Journal() { release(); }

// sqlite3_finalize accepts null, so this also clears a set that prepare() got only partly through.
void Journal::release() {
    for (sqlite3_stmt*& s : st_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    prepared_ = false;
}

LONG Journal::fail(int rc) { return errorFromSqlite(db_, rc); }

// Asks the schema first, since preparing a statement on a table that does not exist is an error.
LONG Journal::tablesPresent(bool& present) {
    sqlite3_stmt* q = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'journal_round'", -1, &q, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(q);
    present = rc == SQLITE_ROW && sqlite3_column_int(q, 0) > 0;
    sqlite3_finalize(q);
    waitOver();
    return rc == SQLITE_ROW ? ERROR_SUCCESS : fail(rc);
}

LONG Journal::prepare() {
    for (int i = 0; i < count; ++i) {
        int rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &st_[i], nullptr);
        if (rc != SQLITE_OK) {
            release();
            return fail(rc);
        }
    }
    prepared_ = true;
    return ERROR_SUCCESS;
}

// For readers: success with `present` false means there is no history yet. Reading never creates
// the tables.
LONG Journal::readable(bool& present) {
    present = prepared_;
    if (present) return ERROR_SUCCESS;
    if (LONG e = tablesPresent(present); e || !present) return e;
    return prepare();
}

// Within a write transaction.
LONG Journal::ready() {
    if (prepared_) return ERROR_SUCCESS;
    bool present = false;
    if (LONG e = tablesPresent(present)) return e;
    if (!present) {
        int rc = sqlite3_exec(db_, kTables, nullptr, nullptr, nullptr);
        waitOver();
        if (rc != SQLITE_OK) return fail(rc);
        // Remembered until ended(), which must drop the statements if these tables are rolled
        // back.
        madeHere_ = true;
    }
    return prepare();
}

void Journal::begin() {
    changed_ = cut_ = false;
    rows_ = bytes_ = firstRow_ = lastRow_ = 0;
}

// While a collector is set, changes go to it alone, even with recording off, and nothing is
// written to the tables.
LONG Journal::add(ChangeKind kind, std::string_view key, std::string_view name, DWORD oldType, std::string_view oldData,
                  DWORD newType, std::string_view newData) {
    if (!recording && !collect_) return ERROR_SUCCESS;
    if (collect_) {
        Change c{kind,    std::string(key),    std::string(name), oldType, std::string(oldData),
                 newType, std::string(newData)};
        collect_->push_back(std::move(c));
        return ERROR_SUCCESS;
    }
    // Set before the test for a cut, so that finish() writes a round even when no change fitted.
    changed_ = true;
    if (cut_) return ERROR_SUCCESS;
    const int64_t size =
        kRowOverhead + static_cast<int64_t>(key.size() + name.size() + oldData.size() + newData.size());
    // Once one change does not fit, all later ones are left out too, so the rows kept are the
    // first changes without gaps. With a bound of 100 and 60 used, a change of 44 cuts the round,
    // and a later one of 30 is dropped although it would have fitted.
    if (static_cast<uint64_t>(bytes_ + size) > maxBytes) {
        cut_ = true;
        return ERROR_SUCCESS;
    }
    if (LONG e = ready()) return e;
    Use u(st_[insertChange]);
    sqlite3_bind_int(u.s, 1, static_cast<int>(kind));
    bindText(u.s, 2, key);
    if (namesSomething(kind)) bindText(u.s, 3, name);
    if (hasOld(kind)) {
        sqlite3_bind_int64(u.s, 4, oldType);
        bindBytes(u.s, 5, oldData);
    }
    if (hasNew(kind)) {
        sqlite3_bind_int64(u.s, 6, newType);
        bindBytes(u.s, 7, newData);
    }
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_DONE) return fail(rc);
    // SQLite lets one connection write at a time, so no other writer's rows fall between the first
    // and last id of this transaction.
    lastRow_ = sqlite3_last_insert_rowid(db_);
    if (rows_++ == 0) firstRow_ = lastRow_;
    bytes_ += size;
    return ERROR_SUCCESS;
}

LONG Journal::finish() {
    if (collect_ || !changed_) return ERROR_SUCCESS;
    // Still needed here: a round cut at its first change left add() before the tables were made.
    if (LONG e = ready()) return e;
    if (rows_ == 0) {
        // No row fitted: an empty range just past the rows there are.
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT ifnull(max(id), 0) FROM journal_change", -1, &q, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(q);
        lastRow_ = rc == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
        sqlite3_finalize(q);
        waitOver();
        if (rc != SQLITE_ROW) return fail(rc);
        // With 10 as the highest id the range is 11 to 10, which BETWEEN matches to no row.
        firstRow_ = lastRow_ + 1;
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::string user = userName();
    const std::string command = packed(commandOverridden ? commandOverride : ownCommand());
    {
        Use u(st_[insertRound]);
        sqlite3_bind_int64(u.s, 1, now.count());
        bindText(u.s, 2, user);
        bindBytes(u.s, 3, command);
        if (undoes_) sqlite3_bind_int64(u.s, 4, undoes_);
        sqlite3_bind_int(u.s, 5, cut_ ? 1 : 0);
        sqlite3_bind_int64(u.s, 6, rows_);
        sqlite3_bind_int64(u.s, 7, bytes_);
        sqlite3_bind_int64(u.s, 8, firstRow_);
        sqlite3_bind_int64(u.s, 9, lastRow_);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_DONE) return fail(rc);
        // Held back until ended() knows that the transaction was committed.
        written_ = sqlite3_last_insert_rowid(db_);
    }
    return prune();
}

// Newest first: the rounds kept are those within both bounds; the newest
// always stays, even when it is as large as the bound on its own.
LONG Journal::prune() {
    int64_t dropFrom = 0, dropRowsTo = 0, kept = 0, sum = 0;
    {
        Use u(st_[roundSizes]);
        int rc;
        while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
            const int64_t bytes = sqlite3_column_int64(u.s, 1);
            // Stops at the first round past a bound; that one and all older go. With a bound of
            // 100 bytes and rounds of 60, 30 and 20, the third would make 110, so it is dropped
            // along with anything older, however small.
            if (kept > 0 && (static_cast<size_t>(kept) >= maxRounds || static_cast<uint64_t>(sum + bytes) > maxBytes)) {
                dropFrom = sqlite3_column_int64(u.s, 0);
                dropRowsTo = sqlite3_column_int64(u.s, 2);
                break;
            }
            ++kept;
            sum += bytes;
        }
        // Leaving by the break leaves SQLITE_ROW, reading to the end SQLITE_DONE; anything else is
        // a failure.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    }
    if (!dropFrom) return ERROR_SUCCESS;
    for (auto [s, bound] : {std::pair{dropChanges, dropRowsTo}, std::pair{dropRounds, dropFrom}}) {
        Use u(st_[s]);
        sqlite3_bind_int64(u.s, 1, bound);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    return ERROR_SUCCESS;
}

void Journal::ended(bool committed) {
    // Tables made in a transaction rolled back are gone, and with them what
    // the statements were prepared on.
    if (!committed && madeHere_) release();
    // A rollback, or a commit that wrote no round, leaves the earlier id standing.
    if (committed && written_) committedRound = written_;
    written_ = 0;
    madeHere_ = false;
    // The undo mark and the collector last for one transaction and must be set again for the next.
    undoes_ = 0;
    collect_ = nullptr;
    begin();
}

// Appends to `out` without clearing it, oldest change first; after a failure the rows read so far
// remain there.
LONG Journal::readRows(int64_t first, int64_t last, size_t most, std::vector<Change>& out) {
    Use u(st_[changeRows]);
    sqlite3_bind_int64(u.s, 1, first);
    sqlite3_bind_int64(u.s, 2, last);
    sqlite3_bind_int64(u.s, 3, most > INT64_MAX ? INT64_MAX : static_cast<int64_t>(most));
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        Change c{static_cast<ChangeKind>(sqlite3_column_int(u.s, 0)),
                 std::string(columnBytes(u.s, 1)),
                 std::string(columnBytes(u.s, 2)),
                 static_cast<DWORD>(sqlite3_column_int64(u.s, 3)),
                 std::string(columnBytes(u.s, 4)),
                 static_cast<DWORD>(sqlite3_column_int64(u.s, 5)),
                 std::string(columnBytes(u.s, 6))};
        out.push_back(std::move(c));
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG Journal::recordedSoFar(std::vector<Change>& out) {
    // Also keeps readRows() from using a statement not yet prepared, as a transaction without rows
    // may never have called ready().
    if (rows_ == 0) return ERROR_SUCCESS;
    return readRows(firstRow_, lastRow_, SIZE_MAX, out);
}

LONG Journal::rounds(size_t most, std::vector<Round>& out) {
    out.clear();
    bool present = false;
    if (LONG e = readable(present); e || !present) return e;
    Use u(st_[roundRows]);
    sqlite3_bind_int64(u.s, 1, 0);
    int rc;
    // The size is tested before the step, so with `most` 0 nothing is read and `rc` is never set;
    // that is why the size is tested again below before `rc` is looked at.
    while (out.size() < most && (rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        out.emplace_back();
        roundAt(u.s, out.back());
    }
    if (out.size() >= most) return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG Journal::round(int64_t id, Round& out, std::vector<Change>* changes, size_t most) {
    if (changes) changes->clear();
    bool present = false;
    if (LONG e = readable(present)) return e;
    // An id of 0 must not reach the query, where it selects all rounds and would return the
    // newest.
    if (!present || id <= 0) return ERROR_FILE_NOT_FOUND;
    int64_t first = 0, last = -1;
    {
        Use u(st_[roundRows]);
        sqlite3_bind_int64(u.s, 1, id);
        int rc = sqlite3_step(u.s);
        if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW) return fail(rc);
        roundAt(u.s, out);
        first = sqlite3_column_int64(u.s, 7);
        last = sqlite3_column_int64(u.s, 8);
    }
    // A round cut before its first row gives success and an empty list.
    return changes ? readRows(first, last, most, *changes) : ERROR_SUCCESS;
}

LONG Journal::latest(int64_t& out) {
    out = 0;
    bool present = false;
    if (LONG e = readable(present); e || !present) return e;
    Use u(st_[newest]);
    int rc = sqlite3_step(u.s);
    // The query always yields one row, 0 for an empty table, so anything but SQLITE_ROW is a
    // failure.
    if (rc != SQLITE_ROW) return fail(rc);
    out = sqlite3_column_int64(u.s, 0);
    return ERROR_SUCCESS;
}

}  // namespace platform::registry
