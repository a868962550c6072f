#include "platform/registry/errors.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/registry/registry.h"

namespace platform::registry {

namespace {

// Whether a file of the database `db` (the hive, its log, its journal)
// stands within a page or so of the file size limit: SQLite keeps the errno
// of a failed write to its log to itself, so a write that failed with EFBIG
// is told by where it stopped.
bool atSizeLimit(sqlite3* db) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    const char* name = sqlite3_db_filename(db, "main");
    if (!name || !*name) return false;
    constexpr off_t kSlack = 1 << 16;  // more than a page and its frame header
    for (const char* suffix : {"", "-wal", "-journal"}) {
        struct stat st {};
        const std::string path = std::string(name) + suffix;
        if (::stat(path.c_str(), &st) == 0 && static_cast<rlim_t>(st.st_size + kSlack) >= limit.rlim_cur) return true;
    }
    return false;
}

}  // namespace

LONG errorFromSqlite(sqlite3* db, int rc) {
    // An I/O error's own cause, where one the user can act on is known: a
    // full disk, or the file size limit.
    if (db && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL)) {
        const LONG cause = errorFromErrno(sqlite3_system_errno(db));
        if (cause == ERROR_DISK_FULL || cause == ERROR_FILE_TOO_LARGE) return cause;
        if ((rc & 0xff) == SQLITE_IOERR && atSizeLimit(db)) return ERROR_FILE_TOO_LARGE;
    }
    return errorFromSqlite(rc);
}

LONG errorFromSqlite(int rc) {
    // The low byte of an extended result is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY. Unmasked, it would fall to the default.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return ERROR_SUCCESS;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return ERROR_BUSY;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        // SQLite also reports a missing file or directory this way, so this code alone does not
        // prove a lack of rights.
        case SQLITE_CANTOPEN: return ERROR_ACCESS_DENIED;
        case SQLITE_FULL: return ERROR_DISK_FULL;
        case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA: return ERROR_REGISTRY_CORRUPT;
        default: return ERROR_REGISTRY_IO_FAILED;
    }
}

LONG errorFromErrno(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_REGISTRY_IO_FAILED;
    }
}

const char* errorText(LONG code) {
    switch (code) {
        case ERROR_SUCCESS: return "success";
        case ERROR_FILE_NOT_FOUND: return "not found";
        case ERROR_PATH_NOT_FOUND: return "the hive is missing (no file there, or an empty one)";
        case ERROR_BAD_FORMAT: return "not a Kelvad hive";
        case ERROR_DIRECTORY: return "the hive path is a directory, not a file";
        case ERROR_CANT_RESOLVE_FILENAME: return "the hive path is a link to a file that does not exist";
        case ERROR_ACCESS_DENIED: return "access denied (the hive cannot be written)";
        case ERROR_CANT_ACCESS_FILE: return "this user may not read the hive";
        case ERROR_INVALID_HANDLE: return "invalid key handle";
        case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
        case ERROR_DISK_FULL: return "the disk is full";
        case ERROR_FILE_TOO_LARGE: return "the file size limit was reached";
        case ERROR_INVALID_PARAMETER: return "invalid parameter (a name too long, or a bad argument)";
        case ERROR_BAD_PATHNAME: return "bad key path (empty key name)";
        case ERROR_BUSY: return "the hive is locked by another program";
        case ERROR_MORE_DATA: return "the data is longer than the buffer";
        case ERROR_NO_MORE_ITEMS: return "no more items";
        case ERROR_BADKEY: return "the key would lie deeper than 512 levels";
        case ERROR_REGISTRY_CORRUPT: return "the hive file is damaged, or is no database";
        case ERROR_REGISTRY_IO_FAILED: return "reading or writing the hive file failed";
        case ERROR_KEY_DELETED: return "the key has been deleted";
        default: return "registry error";
    }
}

}  // namespace platform::registry
