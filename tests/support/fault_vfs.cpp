/*
 * Puts a thin VFS in front of SQLite's default one and counts the write, sync, lock and
 * index-mapping calls on their way through. install() takes over the real VFS's sizes and version
 * and registers the shim; from then on vfsOpen wraps each file, and the file methods that can fail
 * ask fails() before they pass the call on. The counters and the armed fault share one State,
 * which arm(), reset() and disarm() change from outside.
 */
#include "tests/support/fault_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>

namespace fault_vfs {

namespace {

// The state of the shim. One thread runs the program under test, but the
// counters are atomic all the same: they cost nothing.
struct State {
    std::atomic<int> calls[kKinds] = {};
    std::atomic<int> injected{0};
    std::atomic<bool> armed{false};
    // The kind is kept as the number of the enum value, the same number that indexes `calls`.
    std::atomic<int> kind{0};
    std::atomic<int> at{0};
    std::atomic<bool> persistent{false};
};
State state;

sqlite3_vfs* real = nullptr;  // the VFS wrapped
// Static because SQLite keeps the pointer it is registered with and copies nothing.
sqlite3_vfs shim;

// Counts a call of `k`; true when it is to fail.
bool fails(Kind k) {
    int i = static_cast<int>(k);
    // Counting comes before the test for an armed fault, so that a clean round yields the numbers
    // from which faults are chosen.
    int n = ++state.calls[i];
    if (!state.armed || state.kind != i) return false;
    // With `at` 3, a single fault hits call 3 alone, a persistent one calls 3, 4, 5 and so on.
    bool hit = state.persistent ? n >= state.at : n == state.at;
    if (hit) ++state.injected;
    return hit;
}

// A file of the shim: the real file follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite holds a sqlite3_file*, which is cast back to File*.
    sqlite3_file base;
    sqlite3_file* inner;
};

// Rounded up to a multiple of 8 so that the real file's structure starts aligned: a File of 12
// bytes would give 16, one of 16 bytes stays at 16.
constexpr size_t kInnerOffset = (sizeof(File) + 7) & ~size_t{7};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

// Nothing is freed here, since the inner file lives in the memory SQLite allocated for the outer
// one.
int fileClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }

int fileRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return inner(f)->pMethods->xRead(inner(f), buf, n, off);
}

int fileWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // The error comes back before the real method is called, so a failed write leaves the file
    // untouched rather than half written.
    if (fails(Kind::Write)) return SQLITE_IOERR_WRITE;
    return inner(f)->pMethods->xWrite(inner(f), buf, n, off);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    // Truncations share the count of the writes, so the Nth "write" may be either of the two.
    if (fails(Kind::Write)) return SQLITE_IOERR_TRUNCATE;
    return inner(f)->pMethods->xTruncate(inner(f), size);
}

int fileSync(sqlite3_file* f, int flags) {
    if (fails(Kind::Sync)) return SQLITE_IOERR_FSYNC;
    return inner(f)->pMethods->xSync(inner(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); }

int fileLock(sqlite3_file* f, int level) {
    if (fails(Kind::Lock)) return SQLITE_BUSY;
    return inner(f)->pMethods->xLock(inner(f), level);
}

int fileUnlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }

int fileCheckReservedLock(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }

int fileControl(sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); }

int fileSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }

int fileDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }

int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // The pointer is cleared on failure so that no stale address can pass for a mapped region.
    if (fails(Kind::ShmMap)) {
        *out = nullptr;
        return SQLITE_IOERR_SHMMAP;
    }
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}

// The flag is tested before fails(), so an unlock does not advance the count either: the Nth lock
// call is one that takes a lock.
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Only taking a lock can be refused; letting one go always works.
    if ((flags & SQLITE_SHM_LOCK) && fails(Kind::Lock)) return SQLITE_BUSY;
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }

int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag); }

int fileFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), off, n, out);
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), off, p); }

// The methods of a wrapped file, of the version of the real file's: a file
// without shared memory must not seem to have it.
const sqlite3_io_methods kMethods[] = {
    {1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock, fileCheckReservedLock,
     fileControl, fileSectorSize, fileDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {2, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock, fileCheckReservedLock,
     fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap,
     nullptr, nullptr},
    {3, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock, fileCheckReservedLock,
     fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap,
     fileFetch, fileUnfetch},
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;  // until the real open succeeds, SQLite must not close it
    // The space behind the header is there because install() asks for it in szOsFile.
    file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kInnerOffset);
    // The real VFS gets itself: the default one keeps its locking style in it.
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    if (rc != SQLITE_OK || !file->inner->pMethods) return rc;
    int v = file->inner->pMethods->iVersion;
    // Version 1 takes entry 0, version 2 entry 1, and 3 or later entry 2; a newer file is shown to
    // SQLite as version 3, the last one the table has methods for.
    file->base.pMethods = &kMethods[v >= 3 ? 2 : v == 2 ? 1 : 0];
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return real->xDelete(real, name, syncDir); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { real->xDlError(real, n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return real->xDlSym(real, h, sym); }
void vfsDlClose(sqlite3_vfs*, void* h) { real->xDlClose(real, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }

int vfsSleep(sqlite3_vfs*, int micros) {
    // Armed, a refused lock is the shim's doing and waiting cannot end it
    // sooner: the busy handler counts the time it asked for, not the clock.
    if (state.armed) return micros;
    return real->xSleep(real, micros);
}

int vfsCurrentTime(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError(real, n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return real->xCurrentTimeInt64(real, out); }
int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) {
    return real->xSetSystemCall(real, name, p);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name) { return real->xGetSystemCall(real, name); }
const char* vfsNextSystemCall(sqlite3_vfs*, const char* name) { return real->xNextSystemCall(real, name); }

}  // namespace

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Write: return "write";
        case Kind::Sync: return "sync";
        case Kind::Lock: return "lock";
        case Kind::ShmMap: return "shm-map";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void install() {
    // `real` doubles as the mark of being installed. A second pass would find the shim itself as
    // the default, and each call would then forward to itself without end.
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    shim = sqlite3_vfs{};
    // Capped at 3, the last version whose members are filled in below; a higher number would
    // promise SQLite members that are not set.
    shim.iVersion = real->iVersion < 3 ? real->iVersion : 3;
    // SQLite allocates this many bytes for each file it opens, so the size must cover the shim's
    // header and the real file behind it.
    shim.szOsFile = static_cast<int>(kInnerOffset) + real->szOsFile;
    shim.mxPathname = real->mxPathname;
    shim.zName = "kelvad-fault";
    shim.xOpen = vfsOpen;
    shim.xDelete = vfsDelete;
    shim.xAccess = vfsAccess;
    shim.xFullPathname = vfsFullPathname;
    shim.xDlOpen = vfsDlOpen;
    shim.xDlError = vfsDlError;
    shim.xDlSym = vfsDlSym;
    shim.xDlClose = vfsDlClose;
    shim.xRandomness = vfsRandomness;
    shim.xSleep = vfsSleep;
    shim.xCurrentTime = vfsCurrentTime;
    shim.xGetLastError = vfsGetLastError;
    // Older versions of the structure lack these members, so they are neither offered nor read
    // from the real VFS.
    if (shim.iVersion >= 2) shim.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    if (shim.iVersion >= 3) {
        shim.xSetSystemCall = vfsSetSystemCall;
        shim.xGetSystemCall = vfsGetSystemCall;
        shim.xNextSystemCall = vfsNextSystemCall;
    }
    // The 1 makes the shim the default, so that connections opened without naming a VFS go through
    // it.
    sqlite3_vfs_register(&shim, 1);
}

void reset() {
    // Disarmed first, so that no call can meet a half-cleared count and fail.
    state.armed = false;
    for (auto& c : state.calls) c = 0;
    state.injected = 0;
}

void arm(Kind kind, int n, bool persistent) {
    reset();
    state.kind = static_cast<int>(kind);
    state.at = n;
    state.persistent = persistent;
    // Set last, once kind, number and persistence all belong to the new fault.
    state.armed = true;
}

void disarm() { state.armed = false; }

Counts counts() {
    Counts c;
    // Copied one by one out of the atomics; the caller gets a snapshot that later calls do not
    // change.
    for (int i = 0; i < kKinds; ++i) c.calls[i] = state.calls[i];
    return c;
}

int injected() { return state.injected; }

}  // namespace fault_vfs
