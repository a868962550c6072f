#include "platform/registry/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/registry/errors.h"

namespace platform::registry {

namespace {

// Key ids are never reused (AUTOINCREMENT), so a handle to a deleted key can
// never come to name a key created later. Names compare with NOCASE, which
// folds exactly the ASCII letters. Values keep their creation order in their
// rowid: replacing a value updates the row in place.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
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
    "INSERT OR IGNORE INTO key(id, parent, name) VALUES(1, NULL, 'HKEY_LOCAL_MACHINE');"
    "PRAGMA application_id = 1263294020;"  // "KLVD"
    "PRAGMA user_version = 1;";

constexpr int kApplicationId = 1263294020;
constexpr int kBusyTimeoutMs = 5000;

// Resets a statement when the scope that used it ends, so that no statement
// keeps a read transaction open between calls.
struct Use {
    sqlite3_stmt* s;
    explicit Use(sqlite3_stmt* st) : s(st) {}
    ~Use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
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
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* children = nullptr;
    sqlite3_stmt* readValue = nullptr;
    sqlite3_stmt* setValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_stmt* deleteTreeValues = nullptr;
    sqlite3_stmt* deleteTreeKeys = nullptr;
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
            {&insertKey,
             "INSERT INTO key(parent, name) VALUES(?1, ?2) "
             "ON CONFLICT(parent, name) DO NOTHING RETURNING id"},
            {&exists, "SELECT 1 FROM key WHERE id = ?1"},
            {&children, "SELECT name FROM key WHERE parent = ?1 ORDER BY name"},
            {&readValue, "SELECT type, data FROM value WHERE key = ?1 AND name = ?2"},
            {&setValue,
             "INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data"},
            {&deleteValue, "DELETE FROM value WHERE key = ?1 AND name = ?2"},
            {&values, "SELECT name, type, data FROM value WHERE key = ?1 ORDER BY id"},
            {&deleteTreeValues,
             "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT key.id FROM key JOIN t ON key.parent = t.id) "
             "DELETE FROM value WHERE key IN t"},
            {&deleteTreeKeys,
             "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT key.id FROM key JOIN t ON key.parent = t.id) "
             "DELETE FROM key WHERE id IN t"},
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
        for (sqlite3_stmt* s : {child, insertKey, exists, children, readValue, setValue, deleteValue, values,
                                deleteTreeValues, deleteTreeKeys, beginWrite, beginRead, startRead, commit,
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

LONG Store::connect(bool create) {
    if (create) {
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
    }
    bool canWrite = ::access(path_.c_str(), W_OK) == 0;
    int flags = (canWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        LONG e = fail(rc);
        disconnect();
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    LONG e = prepareSchema();
    if (e != ERROR_SUCCESS) {
        disconnect();
        return e;
    }
    return ERROR_SUCCESS;
}

LONG Store::prepareSchema() {
    auto run = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    int rc = SQLITE_OK;
    if (!readOnly_) {
        // WAL lets the HTTP server read while the editor writes; FULL makes a
        // committed save survive a power cut.
        rc = run("PRAGMA journal_mode = WAL");
        if (rc == SQLITE_OK) rc = run("PRAGMA synchronous = FULL");
        if (rc != SQLITE_OK) return fail(rc);
    }
    sqlite3_stmt* q = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'key'), "
                                 "(SELECT application_id FROM pragma_application_id)", -1, &q, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(q);
    bool present = rc == SQLITE_ROW && sqlite3_column_int(q, 0) > 0;
    int appId = rc == SQLITE_ROW ? sqlite3_column_int(q, 1) : 0;
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(q);
        return fail(rc);
    }
    sqlite3_finalize(q);
    if (appId != 0 && appId != kApplicationId) return ERROR_REGISTRY_CORRUPT;  // someone else's database
    if (!present && !readOnly_) {
        rc = run("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = run(kSchema);
        if (rc == SQLITE_OK) rc = run("COMMIT");
        if (rc != SQLITE_OK) {
            run("ROLLBACK");
            return fail(rc);
        }
        present = true;
    }
    schema_ = present;
    if (!schema_) return ERROR_SUCCESS;  // read-only and empty: reads find the root only
    st_ = new Statements;
    rc = st_->prepare(db_);
    return rc == SQLITE_OK ? ERROR_SUCCESS : fail(rc);
}

LONG Store::connectIfPresent() {
    if (db_) return ERROR_SUCCESS;
    if (snapshot_ || !fileExists(path_)) return ERROR_SUCCESS;  // no file: an empty tree
    return connect(false);
}

bool Store::writable() {
    if (db_ && !readOnly_) return true;
    if (!db_) return fileExists(path_) ? ::access(path_.c_str(), W_OK) == 0 : creatable();
    // Read-only connection: the file may have been made writable since.
    if (batch_ || snapshot_ || ::access(path_.c_str(), W_OK) != 0) return false;
    disconnect();
    return connect(false) == ERROR_SUCCESS && !readOnly_;
}

Stamp Store::stamp() {
    Stamp s;
    s.changed = changed_;
    s.removed = removed_;
    if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &s.external);
    return s;
}

// ---------------------------------------------------------------------------
// 3. Reads
// ---------------------------------------------------------------------------

LONG Store::child(KeyId parent, std::string_view name, KeyId& out) {
    if (LONG e = connectIfPresent()) return e;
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
    if (LONG e = connectIfPresent()) return e;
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

LONG Store::children(KeyId parent, std::vector<std::string>& out) {
    out.clear();
    if (LONG e = connectIfPresent()) return e;
    if (!st_) return ERROR_SUCCESS;
    Use u(st_->children);
    sqlite3_bind_int64(u.s, 1, parent);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(u.s, 0)));
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG Store::readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    if (LONG e = connectIfPresent()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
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
    if (LONG e = connectIfPresent()) return e;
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
    if (batch_) {
        if (batchFailure_) return batchFailure_;
        LONG e = op();
        noteFailure(e);
        return e;
    }
    if (!writable()) return ERROR_ACCESS_DENIED;
    if (!db_ || !st_) {
        if (db_) disconnect();
        if (LONG e = connect(true)) return e;
        if (readOnly_ || !st_) return ERROR_ACCESS_DENIED;
    }
    if (LONG e = exec(st_->beginWrite)) return e;
    LONG e = op();
    if (e == ERROR_SUCCESS) e = exec(st_->commit);
    if (e != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    return e;
}

LONG Store::insertChild(KeyId parent, std::string_view name, KeyId& out, bool& created) {
    {
        Use u(st_->insertKey);
        sqlite3_bind_int64(u.s, 1, parent);
        bindText(u.s, 2, name);
        int rc = sqlite3_step(u.s);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(u.s, 0);
            created = true;
            ++changed_;
            return sqlite3_step(u.s) == SQLITE_DONE ? ERROR_SUCCESS : fail(sqlite3_errcode(db_));
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    created = false;
    return child(parent, name, out);
}

LONG Store::createPath(KeyId parent, const std::vector<std::string_view>& names, KeyId& out, bool& created) {
    // Plain lookups first: opening an existing key must not need a write.
    KeyId at = parent;
    size_t i = 0;
    for (; i < names.size(); ++i) {
        KeyId next;
        LONG e = child(at, names[i], next);
        if (e == ERROR_FILE_NOT_FOUND) break;
        if (e != ERROR_SUCCESS) return e;
        at = next;
    }
    created = false;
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
        for (sqlite3_stmt* s : {st_->deleteTreeValues, st_->deleteTreeKeys}) {
            Use u(s);
            sqlite3_bind_int64(u.s, 1, id);
            int rc = sqlite3_step(u.s);
            if (rc != SQLITE_DONE) return fail(rc);
        }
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
    batch_ = true;
    batchFailure_ = ERROR_SUCCESS;
    LONG e = ERROR_SUCCESS;
    if (!writable()) {
        e = ERROR_ACCESS_DENIED;
    } else if (!db_ || !st_) {
        if (db_) disconnect();
        e = connect(true);
        if (e == ERROR_SUCCESS && (readOnly_ || !st_)) e = ERROR_ACCESS_DENIED;
    }
    if (e == ERROR_SUCCESS) e = exec(st_->beginWrite);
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
    if (LONG e = connectIfPresent()) return e;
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

}  // namespace platform::registry
