// What the wait observer hears: a write that waits for another program's
// lock is told once, then its end, before the call returns; a write that
// does not wait, or whose lock is refused only briefly, is not told.

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/hive_lock.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

struct Told {
    bool waiting;
    bool lockGone;  // the other connection had let go by then
};
std::vector<Told> told;
std::atomic<bool> lockGone{false};

void record(bool waiting) { told.push_back({waiting, lockGone.load()}); }

class WaitObserver : public TempHive {
protected:
    void SetUp() override {
        fault_vfs::install();  // before any connection of this process
        TempHive::SetUp();
        told.clear();
        lockGone = false;
        setWaitObserver(record);
        HKEY k = nullptr;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wait", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
        RegCloseKey(k);
    }
    void TearDown() override {
        setWaitObserver(nullptr);
        TempHive::TearDown();
    }
};

LONG setText(const char* value) {
    HKEY k = nullptr;
    LONG e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Wait", 0, KEY_ALL_ACCESS, &k);
    if (e == ERROR_SUCCESS) e = RegSetValueExA(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 1);
    RegCloseKey(k);
    return e;
}

std::vector<bool> waits() {
    std::vector<bool> out;
    for (const Told& t : told) out.push_back(t.waiting);
    return out;
}

const std::vector<bool> kOneWait = {true, false};

// A write on its own, and a batch (whose start takes the lock).
struct Write {
    const char* name;
    std::function<LONG()> run;
};
const Write kWrites[] = {
    {"Value", [] { return setText("1"); }},
    {"Batch",
     [] {
         LONG e = beginBatch();
         if (e != ERROR_SUCCESS) {
             rollbackBatch();
             return e;
         }
         setText("1");
         return commitBatch();
     }},
};

void PrintTo(const Write& w, std::ostream* os) { *os << w.name; }

class WaitingWrite : public WaitObserver, public ::testing::WithParamInterface<Write> {};

TEST_P(WaitingWrite, IsToldOnceWhileTheLockIsHeldThenItsEnd) {
    HiveLock lock(path_);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // well past the grace
        lockGone = true;
        lock.release();
    });
    EXPECT_EQ(GetParam().run(), ERROR_SUCCESS);
    later.join();
    ASSERT_EQ(waits(), kOneWait);
    EXPECT_FALSE(told[0].lockGone) << "told of the wait while it lasted";
    EXPECT_EQ(setText("2"), ERROR_SUCCESS);
    EXPECT_EQ(waits(), kOneWait) << "a write that finds no lock is not told";
}

INSTANTIATE_TEST_SUITE_P(Writes, WaitingWrite, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<Write>& i) { return std::string(i.param.name); });

// Held past the busy timeout: the whole wait, told once, and the failure
// as before; the batch's later writes answer with it and are not told.
TEST_F(WaitObserver, ALockHeldPastTheWaitIsToldThenTheCallFails) {
    ShortBusyTimeout armed;
    EXPECT_EQ(armed.before, 5000) << "the hive waits 5 s for another program";
    HiveLock lock(path_);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(beginBatch(), ERROR_BUSY);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(ShortBusyTimeout::kMs - 100)) << "the busy timeout is waited out";
    EXPECT_EQ(waits(), kOneWait);
    EXPECT_EQ(setText("1"), ERROR_BUSY);
    EXPECT_EQ(commitBatch(), ERROR_BUSY);
    EXPECT_EQ(waits(), kOneWait);
}

// Each lock of a write refused once, as brief contention: the write goes
// through on the next try, and nothing is told.
TEST_F(WaitObserver, ALockRefusedOnceIsNotTold) {
    int refused = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("lock " + std::to_string(n));
        fault_vfs::arm(fault_vfs::Kind::Lock, n, false);
        EXPECT_EQ(setText("1"), ERROR_SUCCESS);
        const bool hit = fault_vfs::injected() > 0;
        fault_vfs::disarm();
        if (!hit) break;  // past the write's last lock
        ++refused;
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(told.empty());
}

}  // namespace
