#include "platform/registry/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

#include "platform/registry/errors.h"
#include "platform/registry/file_image.h"
#include "platform/registry/journal.h"
#include "platform/registry/journal_record.h"
#include "platform/registry/pending.h"
#include "platform/registry/store_sql.h"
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
int busyTimeoutMs = kBusyTimeoutMs;    // tests arm a shorter one
constexpr int kWaitToldAfterMs = 150;  // a lock let go sooner is ordinary contention
constexpr auto kReadGrouping = std::chrono::milliseconds(50);

// Waiting for another program's lock. SQLite calls onBusy before each new
// try at a lock it was refused; the waits are those of SQLite's own busy
// timeout, the same steps adding up to the same total, so that only the
// observer is new. A wait ends when the statement that waited returns,
// whatever it returned: the store says so as each statement is done with.
void (*waitObserver)(bool waiting) = nullptr;
bool waitTold = false;  // the observer heard of a wait that has not ended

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
    if (prior + delay > busyTimeoutMs) {
        delay = busyTimeoutMs - prior;
        if (delay <= 0) return 0;  // given up: the statement returns SQLITE_BUSY
    }
    auto* v = static_cast<sqlite3_vfs*>(vfs);
    if (v) v->xSleep(v, delay * 1000);
    else sqlite3_sleep(delay);
    return 1;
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

// SQLite counts the memory it takes under one lock for the whole process,
// which the connections reading the file in parts at once would take turns
// at; nothing here asks for those counts. Only possible before SQLite starts.
void noMemoryCounts() {
    static const bool once = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)once;
}

}  // namespace

void waitOver() {
    if (!waitTold) return;
    waitTold = false;
    if (waitObserver) waitObserver(false);
}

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
    forgetImage();
    journal_.reset();
    delete st_;
    st_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    schema_ = false;
    readOnly_ = false;
}

LONG Store::fail(int rc) { return errorFromSqlite(db_, rc); }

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
        // A folder on the way that may not be searched hides the file too.
        if (errno == EACCES) return ERROR_CANT_ACCESS_FILE;
        if (errno != ENOENT) return errorFromErrno(errno);
        struct stat link;
        if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return ERROR_CANT_RESOLVE_FILENAME;
        kind = HiveFile::Missing;
        return ERROR_SUCCESS;
    }
    if (S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
    // SQLite would only say it cannot open the file, which reads as a hive
    // that may not be written; this user may not even read it.
    if (::access(path_.c_str(), R_OK) != 0 && errno == EACCES) return ERROR_CANT_ACCESS_FILE;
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
    noMemoryCounts();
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
    uri_ = fileUri(path_, immutable);
    int rc = sqlite3_open_v2(uri_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        LONG e = fail(rc);
        disconnect();
        return e;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_VFS_POINTER, &vfs);
    sqlite3_busy_handler(db_, onBusy, vfs);
    sqlite3_exec(db_, kCacheSize, nullptr, nullptr, nullptr);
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
    int rc = sqlite3_prepare_v2(
        db_,
        "SELECT (SELECT page_count FROM pragma_page_count), "
        "(SELECT application_id FROM pragma_application_id), "
        "(SELECT count(*) FROM sqlite_master WHERE name = 'key'), "
        "(SELECT count(*) FROM sqlite_master WHERE name NOT IN ('key', 'value', 'meta', 'journal_round', "
        "'journal_change', 'journal_undoes') "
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
        rc = run(kSynchronous);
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
        if (!wal && (rc = run(kJournalMode)) != SQLITE_OK) return fail(rc);
    }
    schema_ = present;
    if (!schema_) return ERROR_SUCCESS;  // no tables yet: reads find the root only
    // Two levels of a subtree being deleted (see deleteTree).
    rc = run(kTempStore);
    if (rc == SQLITE_OK)
        rc =
            run("CREATE TEMP TABLE IF NOT EXISTS level0(id INTEGER PRIMARY KEY);"
                "CREATE TEMP TABLE IF NOT EXISTS level1(id INTEGER PRIMARY KEY)");
    if (rc != SQLITE_OK) return fail(rc);
    st_ = new Statements;
    rc = st_->prepare(db_);
    if (rc != SQLITE_OK) return fail(rc);
    journal_ = std::make_unique<Journal>(db_);
    return ERROR_SUCCESS;
}

namespace {

// A clock that moves a few milliseconds at a time is enough to group reads
// for 50 ms, and it is read at every call at a fraction of the cost.
std::chrono::steady_clock::time_point coarseNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

}  // namespace

LONG Store::readScope() {
    if (LONG e = connectIfPresent()) return e;
    if (!st_ || batch_ || snapshot_) return ERROR_SUCCESS;
    // Reads that follow each other closely share one read transaction: the
    // loader then reads one consistent tree, and pays for one transaction
    // instead of one per statement. It ends before any write, when the
    // program waits for input (idle), or after a short while.
    auto now = coarseNow();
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
    // A batch deferring the hive's making reads the empty tree it began on.
    if (db_ || snapshot_ || batchDeferred_) return ERROR_SUCCESS;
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

Stamp Store::stampOfFile() {
    Stamp s{changed_, removed_, valuesChanged_, 0};
    if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &s.external);
    return s;
}

LONG Store::freshStamp(Stamp& out) {
    if (LONG e = readScope()) return e;
    out = stamp();
    return ERROR_SUCCESS;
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

int setBusyTimeout(int ms) {
    int before = busyTimeoutMs;
    busyTimeoutMs = ms;
    return before;
}

}  // namespace platform::registry
