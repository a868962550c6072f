// What lies at the hive path: only a hive is opened as one, reads never
// write, and what is no hive says what it is.

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

// Most scenarios here set up the path from outside the registry calls, with SQLite, mkdir, symlink
// or chmod, then drive the registry API at it and judge the outcome by both the returned codes and
// what lies on disk. The fixture's path_ and dir_ are the shared state that ties these steps
// together. closeHive() comes between the API calls and the look at the disk, because an open
// connection could still hold journal files or unmerged pages. The SQLite helpers open a
// connection of their own, so they report what is stored rather than what the registry code
// believes.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `sql` on `path` with SQLite directly; "" on success.
std::string sqlite(const std::string& path, const std::string& sql, std::string* firstColumn = nullptr) {
    // sqlite3_open can hand back a handle even when it fails, so the close below runs on both
    // paths; closing a null handle does nothing.
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) error = "cannot open";
    // Runs once per row and overwrites the output, so with several rows the last one wins. A NULL
    // column leaves the string as it was, and a non-zero return would abort the query.
    auto row = [](void* out, int, char** cols, char**) {
        if (out && cols[0]) *static_cast<std::string*>(out) = cols[0];
        return 0;
    };
    char* message = nullptr;
    if (error.empty() && sqlite3_exec(db, sql.c_str(), row, firstColumn, &message) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied before being freed.
        error = message ? message : "failed";
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

std::string journalMode(const std::string& path) {
    std::string mode;
    EXPECT_EQ(sqlite(path, "PRAGMA journal_mode", &mode), "");
    return mode;
}

// lstat looks at the name itself, so a dangling link counts as existing, where stat would follow
// it and fail.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

class HiveFile : public TempHive {
protected:
    // Every way in: a read, a read asking for write rights, a write, a snapshot.
    void expectEveryCallFails(LONG code) {
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &k), code);
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &k), code);
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  code);
        EXPECT_EQ(beginSnapshot(), code);
        // A batch that failed to begin is still paired with a commit, which must answer with the
        // same code.
        EXPECT_EQ(beginBatch(), code);
        EXPECT_EQ(commitBatch(), code);
        char path[16];
        EXPECT_FALSE(RegIsHiveReadOnlyA(path, sizeof path));
        closeHive();
    }
};

TEST_F(HiveFile, AnotherProgramsDatabaseIsRefusedAndLeftAsItLies) {
    struct Case {
        const char* what;
        const char* sql;
    } cases[] = {
        {"tables of its own", "CREATE TABLE t(x); INSERT INTO t VALUES(1);"},
        {"tables of its own, in WAL mode", "PRAGMA journal_mode = WAL; CREATE TABLE t(x);"},
        {"another application id", "PRAGMA application_id = 42; CREATE TABLE key(id);"},
        {"a user_version only", "PRAGMA user_version = 7;"},
        {"the hive's id and a table more",
         "PRAGMA application_id = 1263294020; CREATE TABLE key(id); CREATE TABLE extra(x);"},
    };
    // The cases close in on what identifies a hive: a key table under id 42 is not enough, nor is
    // the right id once an extra table is present.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, SQLite would open the previous case's file and add to it.
        std::filesystem::remove(path_);
        ASSERT_EQ(sqlite(path_, c.sql), "");
        // Closing the last connection merges the log into the main file, so the bytes taken next
        // hold the whole database, in the WAL case too.
        ASSERT_FALSE(exists(path_ + "-wal"));
        const std::string bytes = bytesOf(path_), mode = journalMode(path_);
        expectEveryCallFails(ERROR_BAD_FORMAT);
        EXPECT_EQ(bytesOf(path_), bytes);
        EXPECT_EQ(journalMode(path_), mode);
        EXPECT_FALSE(exists(path_ + "-wal") || exists(path_ + "-shm") || exists(path_ + "-journal"));
    }
    EXPECT_STREQ(errorText(ERROR_BAD_FORMAT), "not a Kelvad hive");
}

TEST_F(HiveFile, ADirectoryOrADanglingLinkSaysSo) {
    struct Case {
        const char* what;
        LONG code;
    } cases[] = {{"directory", ERROR_DIRECTORY}, {"dangling link", ERROR_CANT_RESOLVE_FILENAME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all is needed for the directory of the first pass, and it removes a link without
        // following it.
        std::filesystem::remove_all(path_);
        if (c.code == ERROR_DIRECTORY) {
            ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
        } else {
            ASSERT_EQ(::symlink((dir_ + "/nowhere.db").c_str(), path_.c_str()), 0);
        }
        expectEveryCallFails(c.code);
        // Opening with creation through the link would have made its target.
        EXPECT_FALSE(exists(dir_ + "/nowhere.db"));
        EXPECT_NE(std::string(errorText(c.code)), errorText(ERROR_ACCESS_DENIED));
    }
}

// Missing or empty: reads find the root alone and make nothing; the first
// write makes the hive, private to its owner.
TEST_F(HiveFile, NoHiveYetIsReadAsEmptyAndMadeOnTheFirstWrite) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        std::filesystem::remove(path_);
        if (empty) {
            std::ofstream(path_).close();
            // 0644 is deliberately wider than the 0600 expected later: reads must leave it alone,
            // and the first write must narrow it even though the file already existed.
            ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
        }
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &k), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &k), ERROR_SUCCESS);
        std::vector<std::string> names;
        EXPECT_EQ(listSubkeys(k, names), ERROR_SUCCESS);
        EXPECT_TRUE(names.empty());
        // Unlike a plain read, a snapshot needs a real hive; the same call succeeds once the first
        // write has made one.
        EXPECT_EQ(beginSnapshot(), ERROR_PATH_NOT_FOUND);
        char path[16];
        EXPECT_FALSE(RegIsHiveReadOnlyA(path, sizeof path));
        closeHive();
        struct stat st;
        // The file must exist exactly when this pass created it, and st is only filled in then.
        EXPECT_EQ(::stat(path_.c_str(), &st) == 0, empty);
        if (empty) {
            EXPECT_EQ(st.st_size, 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        }
        EXPECT_FALSE(exists(path_ + "-wal") || exists(path_ + "-shm"));

        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        closeHive();
        ASSERT_EQ(::stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::string id;
        EXPECT_EQ(sqlite(path_, "PRAGMA application_id", &id), "");
        EXPECT_EQ(id, "1263294020");
        EXPECT_EQ(journalMode(path_), "wal");
        EXPECT_EQ(beginSnapshot(), ERROR_SUCCESS);
        endSnapshot();
        closeHive();
    }
}

// The calls a batch makes: a string set in a key, made as need be; the
// string read back ("" and the failure when there is none).
LONG setString(const char* key, const char* name, const char* text) {
    HKEY k = nullptr;
    if (LONG e = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
        return e;
    LONG e = RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1));
    RegCloseKey(k);
    return e;
}

std::string stringOf(const char* key, const char* name, LONG& e) {
    HKEY k = nullptr;
    char data[64] = {};
    DWORD size = sizeof data - 1;
    if ((e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k)) != ERROR_SUCCESS) return "";
    e = RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    return data;
}

// A batch on a missing hive makes the file only when its commit writes
// something: what it undoes within itself, or what it takes back, leaves no
// file, nor its folder.
TEST_F(HiveFile, ABatchThatWritesNothingMakesNoHive) {
    path_ = dir_ + "/sub/hive.db";
    ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
    closeHive();
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
        LONG e = 0;
        stringOf("SOFTWARE", "v", e);
        EXPECT_EQ(e, ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(setString("SOFTWARE\\A", "v", "x"), ERROR_SUCCESS);
        std::vector<Change> pending;
        EXPECT_EQ(pendingChanges(pending), ERROR_SUCCESS);
        EXPECT_EQ(pending.size(), 3u);  // two keys and a value, told with no file made
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A"), ERROR_SUCCESS);
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE"), ERROR_SUCCESS);
        if (commit) {
            EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
        } else {
            rollbackBatch();
        }
        closeHive();
        EXPECT_FALSE(exists(dir_ + "/sub"));
    }
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    EXPECT_EQ(setString("SOFTWARE", "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
    closeHive();
    LONG e = 0;
    EXPECT_EQ(stringOf("SOFTWARE", "v", e), "x");
    EXPECT_EQ(e, ERROR_SUCCESS);
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The batch read an empty tree: a hive another program made and wrote to
// meanwhile is left as that program wrote it, and the commit says so.
TEST_F(HiveFile, AHiveMadeDuringADeferredBatchIsNotWrittenOver) {
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    EXPECT_EQ(setString("SOFTWARE", "mine", "x"), ERROR_SUCCESS);
    std::fflush(stdout);
    pid_t pid = ::fork();  // not runInChild: that would end the batch
    if (pid == 0) {
        closeHive();
        ::_exit(setString("OTHER", "theirs", "y") == ERROR_SUCCESS ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(commitBatch(), ERROR_BUSY);
    closeHive();
    LONG e = 0;
    EXPECT_EQ(stringOf("OTHER", "theirs", e), "y");
    stringOf("SOFTWARE", "mine", e);
    EXPECT_EQ(e, ERROR_FILE_NOT_FOUND);
}

// A user who may read the hive but not write it reads it where it lies and
// leaves no log or index beside it, in a folder they may write or not.
TEST_F(HiveFile, AReadOnlyHiveIsReadInPlaceAndSaysSo) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("stored"), 6), ERROR_SUCCESS);
    RegCloseKey(k);
    closeHive();
    ASSERT_FALSE(exists(path_ + "-wal"));
    const bool root = ::geteuid() == 0;  // root writes whatever the modes say: the reader is nobody
    const std::string bytes = bytesOf(path_);
    for (bool folderWritable : {false, true}) {
        SCOPED_TRACE(folderWritable ? "folder writable" : "folder read-only");
        ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
        // As root the reader is another user, so the "other" bits decide (0777 or 0555); otherwise
        // it is the owner (0700 or 0500). Search permission stays on throughout, or the file could
        // not be reached at all.
        ASSERT_EQ(::chmod(dir_.c_str(), folderWritable ? (root ? 0777 : 0700) : (root ? 0555 : 0500)), 0);
        const std::string hive = path_;
        // Dropping root cannot be undone, so it happens in a child, which reports the failing step
        // through its exit code.
        int code = runInChild([&] {
            // The group goes first, since after setuid the process may no longer change it.
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
            HKEY h = nullptr;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &h) != ERROR_ACCESS_DENIED) return 1;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &h) != ERROR_SUCCESS) return 2;
            // The value was stored as 6 bytes without a terminator; the zeroed buffer supplies
            // one.
            char data[16] = {};
            DWORD size = sizeof data;
            if (RegQueryValueExA(h, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
                std::string(data) != "stored")
                return 3;
            if (beginSnapshot() != ERROR_SUCCESS) return 4;
            endSnapshot();
            char path[4096];
            if (!RegIsHiveReadOnlyA(path, sizeof path) || path != hive) return 5;
            // A short buffer still gets a true answer, with the path cut to fit: 4 bytes hold 3
            // characters and the terminator.
            char shortPath[4];
            if (!RegIsHiveReadOnlyA(shortPath, sizeof shortPath) || std::string(shortPath) != hive.substr(0, 3))
                return 6;
            RegCloseKey(h);
            closeHive();
            return 0;
        });
        ASSERT_NE(code, 90) << "cannot switch to the user nobody";
        EXPECT_EQ(code, 0) << "failed at step " << code;
        EXPECT_FALSE(exists(path_ + "-wal") || exists(path_ + "-shm"));
        EXPECT_EQ(bytesOf(path_), bytes);
    }
    // Undoes the loop's modes, which as root end with the folder open to everyone at 0777.
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
}

// A hive this user may not read says so, whether the file's mode or its
// folder's keeps them out: it is neither read-only nor damaged.
TEST_F(HiveFile, AHiveThatMayNotBeReadSaysSo) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    closeHive();
    const bool root = ::geteuid() == 0;  // root reads whatever the modes say: the reader is nobody
    const std::string bytes = bytesOf(path_);
    for (bool fileLocked : {true, false}) {
        SCOPED_TRACE(fileLocked ? "file mode 000" : "folder may not be searched");
        ASSERT_EQ(::chmod(path_.c_str(), fileLocked ? 0 : 0644), 0);
        ASSERT_EQ(::chmod(dir_.c_str(), fileLocked ? 0755 : 0600), 0);  // no search, even for its owner
        const int code = runInChild([&] {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
            expectEveryCallFails(ERROR_CANT_ACCESS_FILE);
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        ASSERT_NE(code, 90) << "cannot switch to the user nobody";
        EXPECT_EQ(code, 0);
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(bytesOf(path_), bytes);
    EXPECT_STREQ(errorText(ERROR_CANT_ACCESS_FILE), "this user may not read the hive");
}

}  // namespace
