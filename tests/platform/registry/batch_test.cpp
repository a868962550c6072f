// Batches, and the hive as other processes see it: persistence, a reader
// that never sees half a batch, a locked hive, a read-only hive.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/hive_lock.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

HKEY createKey(const char* path) {
    HKEY h = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    return h;
}

LONG setText(HKEY h, const char* name, const std::string& text) {
    return RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size()));
}

// The text of a value, or "<missing>".
std::string text(const char* path, const char* name) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<missing>";
    char buf[64] = {};
    DWORD size = sizeof buf - 1;
    LONG e = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    return e == ERROR_SUCCESS ? std::string(buf, size) : "<missing>";
}

using Batch = TempHive;

TEST_F(Batch, CommitWritesAllAndAFailureWritesNothing) {
    HKEY k = createKey("SOFTWARE\\B");
    setText(k, "old", "kept");
    RegCloseKey(k);

    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    EXPECT_EQ(beginBatch(), ERROR_INVALID_PARAMETER);  // batches do not nest
    k = createKey("SOFTWARE\\B\\New");
    EXPECT_EQ(setText(k, "a", "1"), ERROR_SUCCESS);
    HKEY missing;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nope", 0, KEY_ALL_ACCESS, &missing),
              ERROR_FILE_NOT_FOUND);  // "not found" does not spoil the batch
    RegCloseKey(k);
    EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
    EXPECT_EQ(text("SOFTWARE\\B\\New", "a"), "1");

    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    k = createKey("SOFTWARE\\B");
    EXPECT_EQ(setText(k, "old", "changed"), ERROR_SUCCESS);
    HKEY readOnly;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\B", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(setText(readOnly, "x", "y"), ERROR_ACCESS_DENIED);  // the first real failure
    EXPECT_EQ(setText(k, "later", "z"), ERROR_ACCESS_DENIED);     // what follows does nothing
    EXPECT_EQ(RegDeleteKeyA(k, "New"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(commitBatch(), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
    EXPECT_EQ(text("SOFTWARE\\B", "old"), "kept");
    EXPECT_EQ(text("SOFTWARE\\B", "later"), "<missing>");
    EXPECT_EQ(text("SOFTWARE\\B\\New", "a"), "1");
    // The handle of the rolled-back round still names a live key.
    EXPECT_EQ(setText(k, "after", "ok"), ERROR_SUCCESS);
    RegCloseKey(k);

    // A key made inside a rolled-back batch is gone, and so are handles to it.
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    HKEY gone = createKey("SOFTWARE\\Gone");
    rollbackBatch();
    EXPECT_EQ(setText(gone, "v", "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(text("SOFTWARE\\Gone", "v"), "<missing>");
}

int writeInChild(void*) {
    HKEY k = createKey("SOFTWARE\\Persist");
    return setText(k, "v", "from the child") == ERROR_SUCCESS ? 0 : 1;
}

TEST_F(Batch, WritesPersistToTheNextProcess) {
    ASSERT_EQ(runInChild([] { return writeInChild(nullptr); }), 0);
    EXPECT_EQ(text("SOFTWARE\\Persist", "v"), "from the child");
}

constexpr int kValues = 40;
constexpr int kRounds = 150;

int writeRounds(void*) {
    HKEY k = createKey("SOFTWARE\\Rounds");
    for (int round = 1; round <= kRounds; ++round) {
        if (beginBatch() != ERROR_SUCCESS) return 1;
        for (int i = 0; i < kValues; ++i) setText(k, ("v" + std::to_string(i)).c_str(), std::to_string(round));
        if (commitBatch() != ERROR_SUCCESS) return 2;
    }
    return 0;
}

TEST_F(Batch, AnotherProcessNeverSeesHalfABatch) {
    HKEY k = createKey("SOFTWARE\\Rounds");
    for (int i = 0; i < kValues; ++i) setText(k, ("v" + std::to_string(i)).c_str(), "0");
    RegCloseKey(k);
    closeHive();
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(writeRounds(nullptr));

    int reads = 0, distinct = 0;
    std::string last;
    for (bool done = false; !done;) {
        int status;
        done = ::waitpid(pid, &status, WNOHANG) == pid;
        if (done) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // One key's values in one call, and many calls within a snapshot.
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Rounds", 0, KEY_READ, &k), ERROR_SUCCESS);
        std::vector<Value> vs;
        ASSERT_EQ(listValues(k, vs), ERROR_SUCCESS);
        ASSERT_EQ(vs.size(), static_cast<size_t>(kValues));
        for (const Value& v : vs) ASSERT_EQ(v.data, vs[0].data) << "a half-written round was read";
        ASSERT_EQ(beginSnapshot(), ERROR_SUCCESS);
        std::string first = text("SOFTWARE\\Rounds", "v0");
        for (int i = 1; i < kValues; ++i)
            ASSERT_EQ(text("SOFTWARE\\Rounds", ("v" + std::to_string(i)).c_str()), first) << "snapshot mixed rounds";
        endSnapshot();
        RegCloseKey(k);
        ++reads;
        if (first != last) ++distinct, last = first;
    }
    EXPECT_EQ(text("SOFTWARE\\Rounds", "v0"), std::to_string(kRounds));
    EXPECT_GT(distinct, 1) << "the reader should have overlapped the writer (" << reads << " reads)";
}

TEST_F(Batch, ABusyHiveIsWaitedForThenReported) {
    RegCloseKey(createKey("SOFTWARE\\Busy"));
    {
        HiveLock lock(path_);
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.release();
        });
        EXPECT_EQ(beginBatch(), ERROR_SUCCESS) << "a lock released within the timeout is waited for";
        HKEY k = createKey("SOFTWARE\\Busy");
        setText(k, "v", "1");
        RegCloseKey(k);
        EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
        later.join();
    }
    ShortBusyTimeout armed;  // the lock is held until it fires
    HiveLock lock(path_);
    EXPECT_EQ(beginBatch(), ERROR_BUSY) << "held past the busy timeout";
    HKEY k = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Busy", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_BUSY);  // every write of a failed batch answers with its failure
    EXPECT_EQ(commitBatch(), ERROR_BUSY);
    lock.release();
    EXPECT_EQ(text("SOFTWARE\\Busy", "v"), "1");
}

struct ReadOnlyRun {
    int toParent[2];
    int fromParent[2];
};

// Runs as a user who may read the hive but not write it, until the parent
// makes the hive writable; then saving must work without a restart. (Whether
// such a user can read depends on the journal files being there to share, so
// only the refusals are checked.)
int readOnlyChild(void* arg) {
    auto* run = static_cast<ReadOnlyRun*>(arg);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\RO", 0, KEY_ALL_ACCESS, &k) != ERROR_ACCESS_DENIED) return 1;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "", 0, KEY_ALL_ACCESS, &k) != ERROR_ACCESS_DENIED) return 2;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_ACCESS_DENIED)
        return 3;
    if (beginBatch() != ERROR_ACCESS_DENIED) return 5;
    if (commitBatch() != ERROR_ACCESS_DENIED) return 6;
    char c = 'r';
    if (::write(run->toParent[1], &c, 1) != 1 || ::read(run->fromParent[0], &c, 1) != 1) return 7;
    if (beginBatch() != ERROR_SUCCESS) return 8;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\RO", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return 9;
    setText(k, "v", "saved");
    return commitBatch() == ERROR_SUCCESS ? 0 : 10;
}

TEST_F(Batch, AReadOnlyHiveRefusesFullAccessUntilItIsWritable) {
    HKEY k = createKey("SOFTWARE\\RO");
    setText(k, "v", "stored");
    RegCloseKey(k);
    closeHive();
    bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(dir_.c_str(), root ? 0755 : 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), root ? 0644 : 0444), 0);
    ReadOnlyRun run;
    ASSERT_EQ(::pipe(run.toParent), 0);
    ASSERT_EQ(::pipe(run.fromParent), 0);
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(readOnlyChild(&run));
    ::close(run.toParent[1]);  // so that a child that stops early ends the read
    ::close(run.fromParent[0]);
    char c;
    if (::read(run.toParent[0], &c, 1) == 1) {
        // Now let the child write: the file and the folder (for the journal).
        if (root) {
            EXPECT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
            EXPECT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
        }
        EXPECT_EQ(::chmod(path_.c_str(), 0600), 0);
        EXPECT_EQ(::write(run.fromParent[1], &c, 1), 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed at step " << WEXITSTATUS(status);
    if (root) ::chown(path_.c_str(), 0, 0);
    EXPECT_EQ(text("SOFTWARE\\RO", "v"), "saved");
}

}  // namespace
