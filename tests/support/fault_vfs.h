// A fault-injecting SQLite VFS for tests: it wraps the default VFS of the
// process and, when armed, makes the Nth call of one kind fail with the
// I/O error the real file system would give, either that one call alone or
// that call and every one of its kind after it (a disk that stays broken).
//
// A test first runs a clean round with nothing armed and reads counts() to
// learn how many calls of each kind the round makes, then arms a fault at
// every N from 1 to that count, each in a process of its own.
//
// Every file SQLite opens through the default VFS passes through the shim:
// the hive, its write-ahead log and its shared-memory index.
#pragma once

namespace fault_vfs {

enum class Kind {
    Write,   // xWrite and xTruncate: SQLITE_IOERR_WRITE (SQLITE_IOERR_TRUNCATE)
    Sync,    // xSync, the log's and the hive's (a folder sync is part of it): SQLITE_IOERR_FSYNC
    Lock,    // every lock taken: xLock on a file, xShmLock on the index: SQLITE_BUSY
    ShmMap,  // xShmMap, mapping a region of the index: SQLITE_IOERR_SHMMAP
};
inline constexpr int kKinds = 4;

const char* kindName(Kind k);

// Calls of each kind since the last reset() or arm().
struct Counts {
    int calls[kKinds] = {};
    int operator[](Kind k) const { return calls[static_cast<int>(k)]; }
};

// Registers the shim as the default VFS, wrapping the one that was the
// default. Call before the hive is opened (the store opens it lazily, so
// before the first registry call). Calling it again does nothing.
void install();

// Sets the counts to zero and disarms.
void reset();

// Sets the counts to zero and arms a fault: the nth call of `kind` from now
// (n counts from 1) fails, and with `persistent` every later one too.
// While a fault is armed, the shim's xSleep returns at once as if it had
// slept: the busy timeout and the log's retry waits then pass in no time,
// so a lock that stays refused costs nothing to wait out.
void arm(Kind kind, int n, bool persistent);

// Lets every call through again (the counts go on).
void disarm();

Counts counts();

// Calls that failed because of the armed fault since the last reset() or arm().
int injected();

}  // namespace fault_vfs
