#include "platform/registry/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

#include "platform/registry/errors.h"
#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

// Key ids are never reused, so a handle to a deleted key can never come to
// name a key created later: every delete raises the high-water mark in meta
// to the largest id there is, and new ids start above it. (That is what
// AUTOINCREMENT does, but it writes on every insert; this writes on every
// delete.) Names compare with NOCASE, which folds exactly the ASCII letters.
// Values keep their creation order in their rowid: replacing a value updates
// the row in place.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS value("
    "  id INTEGER PRIMARY KEY,"
    "  key INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, name));"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO key(id, parent, name) VALUES(1, NULL, 'HKEY_LOCAL_MACHINE');"
    "PRAGMA application_id = 1263294020;"  // "KLVD"
    "PRAGMA user_version = 1;";

constexpr int kApplicationId = 1263294020;
constexpr int kBusyTimeoutMs = 5000;
constexpr int kWaitToldAfterMs = 150;  // a lock let go sooner is ordinary contention
constexpr auto kReadGrouping = std::chrono::milliseconds(50);

// Waiting for another program's lock. SQLite calls onBusy before each new
// try at a lock it was refused; the waits are those of SQLite's own busy
// timeout, the same steps adding up to the same total, so that only the
// observer is new. A wait ends when the statement that waited returns,
// whatever it returned: the store says so as each statement is done with.
void (*waitObserver)(bool waiting) = nullptr;
bool waitTold = false;  // the observer heard of a wait that has not ended

void waitOver() {
    if (!waitTold) return;
    waitTold = false;
    if (waitObserver) waitObserver(false);
}

// `vfs`: the connection's file layer, which SQLite would sleep through.
int onBusy(void* vfs, int tries) {
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int kSteps = static_cast<int>(std::size(kDelays));
    int delay = kDelays[std::min(tries, kSteps - 1)];
    // The time slept so far, counted as asked for rather than by the clock,
    // as SQLite counts it.
    int prior = tries < kSteps ? kTotals[tries] : kTotals[kSteps - 1] + delay * (tries - (kSteps - 1));
    if (prior >= kWaitToldAfterMs && !waitTold && waitObserver) {
        waitTold = true;
        waitObserver(true);
    }
    if (prior + delay > kBusyTimeoutMs) {
        delay = kBusyTimeoutMs - prior;
        if (delay <= 0) return 0;  // given up: the statement returns SQLITE_BUSY
    }
    auto* v = static_cast<sqlite3_vfs*>(vfs);
    if (v) v->xSleep(v, delay * 1000);
    else sqlite3_sleep(delay);
    return 1;
}

// Resets a statement when the scope that used it ends, so that no statement
// keeps a read transaction open between calls.
struct Use {
    sqlite3_stmt* s;
    explicit Use(sqlite3_stmt* st) : s(st) {}
    ~Use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        waitOver();
    }
};

void bindText(sqlite3_stmt* s, int i, std::string_view t) {
    // A null pointer would bind SQL NULL; an empty name is still a name.
    sqlite3_bind_text(s, i, t.data() ? t.data() : "", static_cast<int>(t.size()), SQLITE_STATIC);
}

bool fileExists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

std::string parentFolder(const std::string& p) {
    auto slash = p.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

// mkdir -p for the hive's folder; folders we make are private to their owner.
bool makeFolders(const std::string& dir) {
    if (dir.empty() || fileExists(dir)) return true;
    if (!makeFolders(parentFolder(dir))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

// ---------------------------------------------------------------------------
// 2. Statements
// ---------------------------------------------------------------------------

struct Store::Statements {
    sqlite3_stmt* child = nullptr;
    sqlite3_stmt* insertKey = nullptr;
    sqlite3_stmt* nextId = nullptr;
    sqlite3_stmt* raiseDeleted = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* children = nullptr;
    sqlite3_stmt* readValue = nullptr;
    sqlite3_stmt* setValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_stmt* childValues = nullptr;
    sqlite3_stmt* valueSpan = nullptr;
    sqlite3_stmt* valuesByRow = nullptr;
    sqlite3_stmt* subkeyInfo = nullptr;
    sqlite3_stmt* valueInfo = nullptr;
    sqlite3_stmt* subkeysByParentRange = nullptr;
    sqlite3_stmt* grandchildren = nullptr;
    struct Level {
        sqlite3_stmt* values = nullptr;        // delete the values of the level's keys
        sqlite3_stmt* noteChildren = nullptr;  // their children become the other level
        sqlite3_stmt* children = nullptr;      // delete those children
        sqlite3_stmt* clear = nullptr;
    } level[2];
    sqlite3_stmt* noteTop = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* beginWrite = nullptr;
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* startRead = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    int prepare(sqlite3* db) {
        struct Row {
            sqlite3_stmt** s;
            const char* sql;
        };
        const Row rows[] = {
            {&child, "SELECT id FROM key WHERE parent = ?1 AND name = ?2"},
            {&insertKey, "INSERT INTO key(id, parent, name) VALUES(?3, ?1, ?2)"},
            {&nextId,
             "SELECT max(ifnull((SELECT max(id) FROM key), 1), "
             "ifnull((SELECT value FROM meta WHERE name = 'deleted'), 1)) + 1"},
            {&raiseDeleted,
             "INSERT INTO meta(name, value) SELECT 'deleted', max(id) FROM key WHERE 1 "
             "ON CONFLICT(name) DO UPDATE SET value = max(value, excluded.value)"},
            {&exists, "SELECT 1 FROM key WHERE id = ?1"},
            {&children, "SELECT name, id FROM key WHERE parent = ?1 ORDER BY name"},
            {&readValue, "SELECT type, data FROM value WHERE key = ?1 AND name = ?2"},
            {&setValue,
             "INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data"},
            {&deleteValue, "DELETE FROM value WHERE key = ?1 AND name = ?2"},
            {&values, "SELECT name, type, data FROM value WHERE key = ?1 ORDER BY id"},
            {&childValues,
             "SELECT v.key, v.name, v.type, v.data FROM key k JOIN value v ON v.key = k.id "
             "WHERE k.parent = ?1"},
            {&valueSpan, "SELECT min(id), max(id), count(*) FROM value WHERE key BETWEEN ?1 AND ?2"},
            {&valuesByRow, "SELECT key, name, type, data FROM value WHERE id BETWEEN ?1 AND ?2"},
            // Lengths in bytes, as the callers' buffers count them (length()
            // of a text counts characters).
            {&subkeyInfo, "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0) FROM key WHERE parent = ?1"},
            {&valueInfo,
             "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0), "
             "ifnull(max(length(CAST(data AS BLOB))), 0) FROM value WHERE key = ?1"},
            {&subkeysByParentRange,
             "SELECT parent, count(*), max(length(CAST(name AS BLOB))) FROM key "
             "WHERE parent BETWEEN ?1 AND ?2 GROUP BY parent"},
            {&grandchildren,
             "SELECT parent, count(*), max(length(CAST(name AS BLOB))) FROM key "
             "WHERE parent IN (SELECT id FROM key WHERE parent = ?1) GROUP BY parent"},
            // A subtree goes one level at a time: the level's values, then
            // its children are noted as the next level and removed in the
            // order of the (parent, name) index, as a plain range delete does.
            {&level[0].values, "DELETE FROM value WHERE key IN temp.level0"},
            {&level[0].noteChildren, "INSERT INTO temp.level1 SELECT id FROM key WHERE parent IN temp.level0"},
            {&level[0].children, "DELETE FROM key WHERE parent IN temp.level0"},
            {&level[0].clear, "DELETE FROM temp.level0"},
            {&level[1].values, "DELETE FROM value WHERE key IN temp.level1"},
            {&level[1].noteChildren, "INSERT INTO temp.level0 SELECT id FROM key WHERE parent IN temp.level1"},
            {&level[1].children, "DELETE FROM key WHERE parent IN temp.level1"},
            {&level[1].clear, "DELETE FROM temp.level1"},
            {&noteTop, "INSERT INTO temp.level0(id) VALUES(?1)"},
            {&deleteKey, "DELETE FROM key WHERE id = ?1"},
            {&beginWrite, "BEGIN IMMEDIATE"},
            {&beginRead, "BEGIN"},
            {&startRead, "SELECT count(*) FROM key WHERE id = 1"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const Row& r : rows) {
            int rc = sqlite3_prepare_v3(db, r.sql, -1, SQLITE_PREPARE_PERSISTENT, r.s, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    ~Statements() {
        for (sqlite3_stmt* s : {child,
                                insertKey,
                                nextId,
                                raiseDeleted,
                                exists,
                                children,
                                readValue,
                                setValue,
                                deleteValue,
                                values,
                                childValues,
                                valueSpan,
                                valuesByRow,
                                subkeyInfo,
                                valueInfo,
                                subkeysByParentRange,
                                grandchildren,
                                level[0].values,
                                level[0].noteChildren,
                                level[0].children,
                                level[0].clear,
                                level[1].values,
                                level[1].noteChildren,
                                level[1].children,
                                level[1].clear,
                                noteTop,
                                deleteKey,
                                beginWrite,
                                beginRead,
                                startRead,
                                commit,
                                rollback})
            sqlite3_finalize(s);
    }
};

// ---------------------------------------------------------------------------
// 1. Opening
// ---------------------------------------------------------------------------

Store::Store(std::string path) : path_(std::move(path)) {}

Store::~Store() {
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->rollback);
    disconnect();
}

void Store::disconnect() {
    endReads();
    forgetChildValues();
    delete st_;
    st_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    schema_ = false;
    readOnly_ = false;
}

LONG Store::fail(int rc) { return errorFromSqlite(rc); }

LONG Store::exec(sqlite3_stmt* s) {
    Use u(s);
    int rc = sqlite3_step(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? ERROR_SUCCESS : fail(rc);
}

bool Store::creatable() const {
    // The nearest folder that exists must let us add entries.
    std::string dir = parentFolder(path_);
    while (!fileExists(dir)) {
        std::string up = parentFolder(dir);
        if (up == dir) return false;
        dir = up;
    }
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Writing a hive in WAL mode needs its folder as well as the file: the log
// and its index are made beside it.
bool Store::canWriteFile() const {
    return ::access(path_.c_str(), W_OK) == 0 && ::access(parentFolder(path_).c_str(), W_OK | X_OK) == 0;
}

LONG Store::probe(HiveFile& kind) const {
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT) return errorFromErrno(errno);
        struct stat link;
        if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return ERROR_CANT_RESOLVE_FILENAME;
        kind = HiveFile::Missing;
        return ERROR_SUCCESS;
    }
    if (S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
    kind = S_ISREG(st.st_mode) && st.st_size == 0 ? HiveFile::Empty : HiveFile::Present;
    return ERROR_SUCCESS;
}

namespace {

// "file:" and the path with every byte that could mean something in a URI
// escaped, so that a name holding '?', '#' or '%' stays a name.
std::string fileUri(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    if (immutable) uri += "?immutable=1";
    return uri;
}

}  // namespace

LONG Store::connect(bool create) {
    HiveFile kind;
    if (LONG e = probe(kind)) return e;
    // A read of a file that holds nothing yet opens nothing: SQLite would
    // leave a log and an index beside it, and reads find the root only.
    if (!create && kind != HiveFile::Present) return ERROR_SUCCESS;
    if (kind == HiveFile::Missing) {
        if (!makeFolders(parentFolder(path_))) return errorFromErrno(errno);
        // Made here rather than by SQLite so that it is private from its first
        // byte: the tree holds the users' passwords.
        int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        } else if (errno != EEXIST) {
            return errorFromErrno(errno);
        }
    } else if (kind == HiveFile::Empty && ::access(path_.c_str(), W_OK) == 0) {
        // An empty file someone made for the hive becomes one, as private as
        // a hive we make (when it is ours to change).
        ::chmod(path_.c_str(), 0600);
    }
    const bool canWrite = canWriteFile();
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (canWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    // A reader that may not write would leave an index (and a log) behind it
    // where the folder lets it, and cannot open a WAL hive at all where the
    // folder does not. With no log beside the file there is no writer at
    // work, and the file is read as it lies; a log there is read through.
    const bool immutable = !canWrite && !fileExists(path_ + "-wal");
    int rc = sqlite3_open_v2(fileUri(path_, immutable).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        LONG e = fail(rc);
        disconnect();
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
    sqlite3_busy_handler(db_, onBusy, vfs);
    // The editor reads and rewrites whole lists: a page cache that holds a
    // tree of a few hundred thousand keys keeps that linear. Pages are only
    // allocated as they are used.
    sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    LONG e = prepareSchema(create);
    waitOver();  // its statements run outside Use
    if (e != ERROR_SUCCESS) {
        disconnect();
        return e;
    }
    return ERROR_SUCCESS;
}

LONG Store::prepareSchema(bool create) {
    auto run = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // Nothing is written before the file is known to be a hive, or to hold
    // nothing at all: another program's database is left as it lies, its
    // journal mode included. A hive bears its application id and has no
    // tables but its own.
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT (SELECT page_count FROM pragma_page_count), "
                                "(SELECT application_id FROM pragma_application_id), "
                                "(SELECT count(*) FROM sqlite_master WHERE name = 'key'), "
                                "(SELECT count(*) FROM sqlite_master WHERE name NOT IN ('key', 'value', 'meta') "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\')",
                                -1, &q, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(q);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(q);
        return fail(rc);
    }
    const bool blank = sqlite3_column_int64(q, 0) == 0;
    const int appId = sqlite3_column_int(q, 1);
    bool present = sqlite3_column_int(q, 2) > 0;
    const bool foreign = sqlite3_column_int(q, 3) > 0;
    sqlite3_finalize(q);
    if (!blank && (appId != kApplicationId || foreign)) return ERROR_BAD_FORMAT;
    if (!readOnly_) {
        // FULL makes a committed save survive a power cut.
        rc = run("PRAGMA synchronous = FULL");
        if (rc != SQLITE_OK) return fail(rc);
    }
    if (!present && !readOnly_ && create) {
        // The tables and the marker first, in one transaction, then WAL: a
        // crash in between leaves a hive, never a marked-less database.
        rc = run("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = run(kSchema);
        if (rc == SQLITE_OK) rc = run("COMMIT");
        if (rc != SQLITE_OK) {
            run("ROLLBACK");
            return fail(rc);
        }
        present = true;
    }
    if (present && !readOnly_ && create) {
        // WAL lets the HTTP server read while the editor writes.
        sqlite3_stmt* m = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &m, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(m);
        const bool wal =
            rc == SQLITE_ROW && sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(m, 0)), "wal") == 0;
        sqlite3_finalize(m);
        if (rc != SQLITE_ROW) return fail(rc);
        if (!wal && (rc = run("PRAGMA journal_mode = WAL")) != SQLITE_OK) return fail(rc);
    }
    schema_ = present;
    if (!schema_) return ERROR_SUCCESS;  // no tables yet: reads find the root only
    // Two levels of a subtree being deleted (see deleteTree).
    rc =
        run("PRAGMA temp_store = MEMORY;"
            "CREATE TEMP TABLE IF NOT EXISTS level0(id INTEGER PRIMARY KEY);"
            "CREATE TEMP TABLE IF NOT EXISTS level1(id INTEGER PRIMARY KEY)");
    if (rc != SQLITE_OK) return fail(rc);
    st_ = new Statements;
    rc = st_->prepare(db_);
    return rc == SQLITE_OK ? ERROR_SUCCESS : fail(rc);
}

LONG Store::readScope() {
    if (LONG e = connectIfPresent()) return e;
    if (!st_ || batch_ || snapshot_) return ERROR_SUCCESS;
    // Reads that follow each other closely share one read transaction: the
    // loader then reads one consistent tree, and pays for one transaction
    // instead of one per statement. It ends before any write, when the
    // program waits for input (idle), or after a short while.
    auto now = std::chrono::steady_clock::now();
    if (readTxn_ && now - readSince_ > kReadGrouping) endReads();
    if (!readTxn_) {
        if (LONG e = exec(st_->beginRead)) return e;
        // BEGIN alone takes no snapshot; the first read does. From then on
        // the file's data version cannot move until the transaction ends.
        if (LONG e = exec(st_->startRead)) {
            exec(st_->rollback);
            return e;
        }
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &readVersion_);
        readTxn_ = true;
        readSince_ = now;
    }
    return ERROR_SUCCESS;
}

void Store::endReads() {
    if (!readTxn_) return;
    readTxn_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->commit);
}

LONG Store::connectIfPresent() {
    if (db_ || snapshot_) return ERROR_SUCCESS;
    return connect(false);  // no file, or an empty one: an empty tree
}

LONG Store::writeAccess() {
    // A connection opened for writing goes on writing after the file has
    // been made read-only: ask again before a transaction begins.
    if (db_ && !readOnly_)
        return !sqlite3_get_autocommit(db_) || ::access(path_.c_str(), W_OK) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    if (!db_) {
        HiveFile kind;
        if (LONG e = probe(kind)) return e;
        if (kind == HiveFile::Missing) return creatable() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        return canWriteFile() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
    // Read-only connection: the file may have been made writable since.
    if (batch_ || snapshot_ || !canWriteFile()) return ERROR_ACCESS_DENIED;
    disconnect();  // ends the grouped reads too
    if (LONG e = connect(false)) return e;
    return readOnly_ ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

bool Store::readOnlyHive() {
    HiveFile kind;
    return probe(kind) == ERROR_SUCCESS && kind != HiveFile::Missing && ::access(path_.c_str(), R_OK) == 0 &&
        writeAccess() == ERROR_ACCESS_DENIED;
}

Stamp Store::stamp() {
    Stamp s;
    s.changed = changed_;
    s.removed = removed_;
    s.values = valuesChanged_;
    if (readTxn_) s.external = readVersion_;
    else if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &s.external);
    return s;
}

LONG Store::freshStamp(Stamp& out) {
    if (LONG e = readScope()) return e;
    out = stamp();
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// 3. Reads
// ---------------------------------------------------------------------------

LONG Store::child(KeyId parent, std::string_view name, KeyId& out) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    Use u(st_->child);
    sqlite3_bind_int64(u.s, 1, parent);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(u.s, 0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

LONG Store::exists(KeyId id, bool& exists) {
    if (LONG e = readScope()) return e;
    if (!st_) {
        exists = id == kRootId;
        return ERROR_SUCCESS;
    }
    Use u(st_->exists);
    sqlite3_bind_int64(u.s, 1, id);
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    exists = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

LONG Store::children(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids, KeyId above) {
    out.clear();
    if (ids) ids->clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    Use u(st_->children);
    sqlite3_bind_int64(u.s, 1, parent);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(u.s, 0)));
        if (ids) ids->push_back(sqlite3_column_int64(u.s, 1));
    }
    if (rc != SQLITE_DONE) return fail(rc);
    // Listed again after another writer's commit: what was read is stale.
    // A listing below one of the children keeps what was read of them all:
    // a loader that lists what lies in each entry (a group's members) goes
    // back to the next entry, whose values are then still at hand.
    const bool sameFile = childValues_.external == stamp().external;
    auto isChild = [&](KeyId k) {
        return k && std::binary_search(childValues_.ids.begin(), childValues_.ids.end(), k);
    };
    const bool ofAChild = childValues_.parent && sameFile && (isChild(parent) || isChild(above));
    if (ids && !ofAChild && (childValues_.parent != parent || !sameFile)) {
        forgetChildValues();
        childValues_.parent = parent;
        childValues_.external = stamp().external;
        childValues_.ids = *ids;
        if (!std::is_sorted(childValues_.ids.begin(), childValues_.ids.end()))
            std::sort(childValues_.ids.begin(), childValues_.ids.end());
    }
    return ERROR_SUCCESS;
}

// A list written in one go has its children's ids close together, and
// their values lie together in the value table: they are then read in the
// table's own order, far faster than through the index child by child.
// Otherwise, child by child.
LONG Store::readChildValues() {
    ChildValues& c = childValues_;
    KeyId lo = c.ids.front(), hi = c.ids.back();
    int64_t first = 0, last = -1, count = 0;
    if (static_cast<uint64_t>(hi - lo) < 2 * c.ids.size() + 64) {
        Use u(st_->valueSpan);
        sqlite3_bind_int64(u.s, 1, lo);
        sqlite3_bind_int64(u.s, 2, hi);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        count = sqlite3_column_int64(u.s, 2);
        if (count == 0) return ERROR_SUCCESS;  // no child has values
        first = sqlite3_column_int64(u.s, 0);
        last = sqlite3_column_int64(u.s, 1);
    }
    bool byRow = count > 0 && static_cast<uint64_t>(last - first) < 2 * static_cast<uint64_t>(count) + 64;
    Use u(byRow ? st_->valuesByRow : st_->childValues);
    if (byRow) {
        sqlite3_bind_int64(u.s, 1, first);
        sqlite3_bind_int64(u.s, 2, last);
    } else {
        sqlite3_bind_int64(u.s, 1, c.parent);
    }
    int rc;
    bool grouped = true;  // each key's rows together, the keys ascending
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId k = sqlite3_column_int64(u.s, 0);
        // Rows of keys that are not children are passed over.
        if (byRow && !std::binary_search(c.ids.begin(), c.ids.end(), k)) continue;
        if (!c.rows.empty() && c.rows.back().key > k) grouped = false;
        const void* p = sqlite3_column_blob(u.s, 3);
        c.rows.push_back({k,
                          std::string(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 1)),
                                      static_cast<size_t>(sqlite3_column_bytes(u.s, 1))),
                          static_cast<DWORD>(sqlite3_column_int64(u.s, 2)),
                          std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 3)))});
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (!grouped)
        std::stable_sort(c.rows.begin(), c.rows.end(),
                         [](const ChildValues::Row& a, const ChildValues::Row& b) { return a.key < b.key; });
    for (uint32_t i = 0; i < c.rows.size(); ++i) {
        if (c.spans.empty() || c.spans.back().key != c.rows[i].key) c.spans.push_back({c.rows[i].key, i, i});
        c.spans.back().end = i + 1;
    }
    return ERROR_SUCCESS;
}

// Subkeys of the children, grouped by child: over the range of their ids
// when those lie close together (passing over keys of other parents in it),
// else through the children themselves. A list whose entries have no
// subkeys, as most have none, gets no row back.
LONG Store::readChildSubkeys() {
    ChildValues& c = childValues_;
    KeyId lo = c.ids.front(), hi = c.ids.back();
    bool byRange = static_cast<uint64_t>(hi - lo) < 2 * c.ids.size() + 64;
    Use u(byRange ? st_->subkeysByParentRange : st_->grandchildren);
    if (byRange) {
        sqlite3_bind_int64(u.s, 1, lo);
        sqlite3_bind_int64(u.s, 2, hi);
    } else {
        sqlite3_bind_int64(u.s, 1, c.parent);
    }
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId k = sqlite3_column_int64(u.s, 0);
        if (byRange && !std::binary_search(c.ids.begin(), c.ids.end(), k)) continue;
        c.subkeys.push_back(
            {k, static_cast<DWORD>(sqlite3_column_int64(u.s, 1)), static_cast<DWORD>(sqlite3_column_int64(u.s, 2))});
    }
    if (rc != SQLITE_DONE) return fail(rc);
    auto byKey = [](const ChildValues::Subkeys& a, const ChildValues::Subkeys& b) { return a.key < b.key; };
    if (!std::is_sorted(c.subkeys.begin(), c.subkeys.end(), byKey))
        std::sort(c.subkeys.begin(), c.subkeys.end(), byKey);
    return ERROR_SUCCESS;
}

bool Store::listedChild(KeyId key) {
    ChildValues& c = childValues_;
    if (!c.parent) return false;
    if (key != c.lastChild) {
        if (!std::binary_search(c.ids.begin(), c.ids.end(), key)) return false;
        c.lastChild = key;
    }
    if (stamp().external != c.external) {
        forgetChildValues();
        return false;
    }
    return true;
}

bool Store::secondChild(KeyId key) {
    // One child alone is read as usual: a single look-up is no listing.
    ChildValues& c = childValues_;
    if (c.firstAsked == 0 || c.firstAsked == key) {
        c.firstAsked = key;
        return false;
    }
    return true;
}

const Store::ChildValues::Span* Store::spanOf(KeyId key) {
    ChildValues& c = childValues_;
    if (key == c.lastSpanKey) return c.lastSpan;
    auto span = std::lower_bound(c.spans.begin(), c.spans.end(), key,
                                 [](const ChildValues::Span& r, KeyId k) { return r.key < k; });
    c.lastSpanKey = key;
    c.lastSpan = span == c.spans.end() || span->key != key ? nullptr : &*span;
    return c.lastSpan;
}

LONG Store::cachedValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    ChildValues& c = childValues_;
    if (!listedChild(key)) return -1;
    if (!c.read) {
        if (!secondChild(key)) return -1;
        if (LONG e = readChildValues()) {
            forgetChildValues();
            return e;
        }
        c.read = true;
    }
    const ChildValues::Span* span = spanOf(key);
    if (!span) return ERROR_FILE_NOT_FOUND;
    for (uint32_t i = span->begin; i < span->end; ++i) {
        const ChildValues::Row& r = c.rows[i];
        if (text::equalsNoCase(r.name, name)) {  // as the table's collation compares
            type = r.type;
            data = r.data;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG Store::cachedInfo(KeyId key, bool subkeys, bool values, KeyInfo& out) {
    ChildValues& c = childValues_;
    if (!listedChild(key)) return -1;
    bool valuesMissing = values && !c.read, subkeysMissing = subkeys && !c.subkeysRead;
    if ((valuesMissing || subkeysMissing) && !secondChild(key)) return -1;
    if (valuesMissing) {
        if (LONG e = readChildValues()) {
            forgetChildValues();
            return e;
        }
        c.read = true;
    }
    if (subkeysMissing) {
        if (LONG e = readChildSubkeys()) {
            forgetChildValues();
            return e;
        }
        c.subkeysRead = true;
    }
    if (values) {
        if (const ChildValues::Span* span = spanOf(key)) {
            out.values = span->end - span->begin;
            for (uint32_t i = span->begin; i < span->end; ++i) {
                out.maxValueName = std::max(out.maxValueName, static_cast<DWORD>(c.rows[i].name.size()));
                out.maxValueData = std::max(out.maxValueData, static_cast<DWORD>(c.rows[i].data.size()));
            }
        }
    }
    if (subkeys) {
        auto it = std::lower_bound(c.subkeys.begin(), c.subkeys.end(), key,
                                   [](const ChildValues::Subkeys& r, KeyId k) { return r.key < k; });
        if (it != c.subkeys.end() && it->key == key) {
            out.subkeys = it->count;
            out.maxSubkeyName = it->maxName;
        }
    }
    return ERROR_SUCCESS;
}

LONG Store::info(KeyId key, bool subkeys, bool values, KeyInfo& out) {
    out = KeyInfo{};
    if (LONG e = readScope()) return e;
    if (!st_ || (!subkeys && !values)) return ERROR_SUCCESS;
    LONG cached = cachedInfo(key, subkeys, values, out);
    if (cached != -1) return cached;
    out = KeyInfo{};
    if (subkeys) {
        Use u(st_->subkeyInfo);
        sqlite3_bind_int64(u.s, 1, key);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        out.subkeys = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
        out.maxSubkeyName = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
    }
    if (values) {
        Use u(st_->valueInfo);
        sqlite3_bind_int64(u.s, 1, key);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        out.values = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
        out.maxValueName = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
        out.maxValueData = static_cast<DWORD>(sqlite3_column_int64(u.s, 2));
    }
    return ERROR_SUCCESS;
}

LONG Store::readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    LONG cached = cachedValue(key, name, type, data);
    if (cached != -1) return cached;
    Use u(st_->readValue);
    sqlite3_bind_int64(u.s, 1, key);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return fail(rc);
    type = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    const void* p = sqlite3_column_blob(u.s, 1);
    valueBuf_.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 1)));
    data = valueBuf_;
    return ERROR_SUCCESS;
}

LONG Store::values(KeyId key, std::vector<Value>& out) {
    out.clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    Use u(st_->values);
    sqlite3_bind_int64(u.s, 1, key);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        Value v;
        v.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(u.s, 0)));
        v.type = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
        const void* p = sqlite3_column_blob(u.s, 2);
        v.data.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 2)));
        out.push_back(std::move(v));
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

// ---------------------------------------------------------------------------
// 4. Writes
// ---------------------------------------------------------------------------

template <class Op>
LONG Store::write(Op&& op) {
    if (snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    forgetChildValues();
    if (batch_) {
        if (batchFailure_) return batchFailure_;
        LONG e = op();
        noteFailure(e);
        return e;
    }
    if (LONG e = writeAccess()) return e;
    if (!db_ || !st_) {
        if (db_) disconnect();
        if (LONG e = connect(true)) return e;
        if (readOnly_ || !st_) return ERROR_ACCESS_DENIED;
    }
    if (LONG e = exec(st_->beginWrite)) return e;
    nextId_ = 0;
    LONG e = op();
    if (e == ERROR_SUCCESS) e = exec(st_->commit);
    if (e != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    return e;
}

LONG Store::insertChild(KeyId parent, std::string_view name, KeyId& out, bool& created) {
    // Within one write transaction nobody else inserts, so the next id is
    // read once and then counted.
    if (nextId_ == 0) {
        Use u(st_->nextId);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        nextId_ = sqlite3_column_int64(u.s, 0);
    }
    {
        Use u(st_->insertKey);
        sqlite3_bind_int64(u.s, 1, parent);
        bindText(u.s, 2, name);
        sqlite3_bind_int64(u.s, 3, nextId_);
        int rc = sqlite3_step(u.s);
        if (rc == SQLITE_DONE) {
            out = nextId_++;
            created = true;
            ++changed_;
            return ERROR_SUCCESS;
        }
        // It exists already (or another process made it since we looked).
        if (rc != SQLITE_CONSTRAINT_UNIQUE) return fail(rc);
    }
    created = false;
    return child(parent, name, out);
}

LONG Store::createPath(KeyId parent, const std::vector<std::string_view>& names, KeyId& out, bool& created) {
    created = false;
    KeyId at = parent;
    size_t i = 0;
    // Outside a batch, look first: opening an existing key must not write.
    // Inside one the transaction is open anyway, and the last level is
    // usually new (a save step making its entries, an import its keys), so
    // for that level the insert goes first and a look-up only follows a
    // conflict; the levels above it usually exist and are looked up.
    size_t lookups = batch_ && !names.empty() ? names.size() - 1 : names.size();
    for (; i < lookups; ++i) {
        KeyId next;
        LONG e = child(at, names[i], next);
        if (e == ERROR_FILE_NOT_FOUND) break;
        if (e != ERROR_SUCCESS) return e;
        at = next;
    }
    if (i == names.size()) {
        out = at;
        return ERROR_SUCCESS;
    }
    return write([&]() -> LONG {
        KeyId cur = at;
        for (size_t j = i; j < names.size(); ++j) {
            KeyId next;
            if (LONG e = insertChild(cur, names[j], next, created)) return e;
            cur = next;
        }
        out = cur;
        return ERROR_SUCCESS;
    });
}

LONG Store::setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size) {
    ++valuesChanged_;
    return write([&]() -> LONG {
        Use u(st_->setValue);
        sqlite3_bind_int64(u.s, 1, key);
        bindText(u.s, 2, name);
        sqlite3_bind_int64(u.s, 3, type);
        // A zero-length blob must still be a blob, not NULL.
        sqlite3_bind_blob(u.s, 4, size ? data : "", static_cast<int>(size), SQLITE_STATIC);
        int rc = sqlite3_step(u.s);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
    });
}

LONG Store::deleteValue(KeyId key, std::string_view name) {
    ++valuesChanged_;
    return write([&]() -> LONG {
        Use u(st_->deleteValue);
        sqlite3_bind_int64(u.s, 1, key);
        bindText(u.s, 2, name);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_DONE) return fail(rc);
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG Store::deleteTree(KeyId id) {
    return write([&]() -> LONG {
        auto step = [&](sqlite3_stmt* s, KeyId bind = 0) -> LONG {
            Use u(s);
            if (bind) sqlite3_bind_int64(u.s, 1, bind);
            int rc = sqlite3_step(u.s);
            return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
        };
        if (LONG e = step(st_->raiseDeleted)) return e;
        for (auto& l : st_->level)
            if (LONG e = step(l.clear)) return e;
        if (LONG e = step(st_->noteTop, id)) return e;
        for (int cur = 0;; cur = 1 - cur) {
            const Statements::Level& l = st_->level[cur];
            if (LONG e = step(l.values)) return e;
            if (LONG e = step(l.noteChildren)) return e;
            bool more = sqlite3_changes(db_) > 0;
            if (more) {
                if (LONG e = step(l.children)) return e;
            }
            if (LONG e = step(l.clear)) return e;
            if (!more) break;
        }
        if (LONG e = step(st_->deleteKey, id)) return e;
        keysRemoved();
        return ERROR_SUCCESS;
    });
}

// ---------------------------------------------------------------------------
// 5. Batches and snapshots
// ---------------------------------------------------------------------------

void Store::noteFailure(LONG e) {
    if (batch_ && batchFailure_ == ERROR_SUCCESS && e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND &&
        e != ERROR_MORE_DATA && e != ERROR_NO_MORE_ITEMS)
        batchFailure_ = e;
}

LONG Store::beginBatch() {
    if (batch_ || snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    batch_ = true;
    batchFailure_ = ERROR_SUCCESS;
    LONG e = ERROR_SUCCESS;
    if ((e = writeAccess()) != ERROR_SUCCESS) {
    } else if (!db_ || !st_) {
        if (db_) disconnect();
        e = connect(true);
        if (e == ERROR_SUCCESS && (readOnly_ || !st_)) e = ERROR_ACCESS_DENIED;
    }
    if (e == ERROR_SUCCESS) e = exec(st_->beginWrite);
    nextId_ = 0;
    batchFailure_ = e;
    return e;
}

LONG Store::commitBatch() {
    if (!batch_) return ERROR_INVALID_PARAMETER;
    LONG e = batchFailure_;
    bool open = db_ && !sqlite3_get_autocommit(db_);
    if (e == ERROR_SUCCESS && open) e = exec(st_->commit);
    if (db_ && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
    return e;
}

void Store::rollbackBatch() {
    if (!batch_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->rollback);
    keysRemoved();
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
}

LONG Store::beginSnapshot() {
    if (batch_ || snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    if (LONG e = connectIfPresent()) return e;
    if (!db_) return ERROR_PATH_NOT_FOUND;  // no hive yet: nothing to take a snapshot of
    snapshot_ = true;
    if (!st_) return ERROR_SUCCESS;  // no tree yet: it stays empty for the snapshot
    if (LONG e = exec(st_->beginRead)) {
        snapshot_ = false;
        return e;
    }
    // BEGIN alone takes no snapshot; the first read does.
    if (LONG e = exec(st_->startRead)) {
        exec(st_->rollback);
        snapshot_ = false;
        return e;
    }
    return ERROR_SUCCESS;
}

void Store::idle() { endReads(); }

void Store::endSnapshot() {
    if (!snapshot_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->commit);
    snapshot_ = false;
}

namespace {
std::unique_ptr<Store> theStore;
}

Store& store() {
    if (!theStore) theStore = std::make_unique<Store>(hivePath());
    return *theStore;
}

void closeStore() { theStore.reset(); }

void setWaitObserver(void (*fn)(bool waiting)) {
    waitOver();  // a wait the old observer heard of ends for it
    waitObserver = fn;
}

}  // namespace platform::registry
