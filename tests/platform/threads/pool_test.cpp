// The pool: every piece run once on no more threads than the policy
// allows; a piece's exception thrown to the caller once the other threads
// have ended; and the work done on the caller's thread when threads cannot
// start (the starter replaced with one that refuses, as the system does
// when it runs out of threads).
#include "platform/threads/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace threads = platform::threads;

// The error code is the one std::thread itself gives when the system has no thread to spare, which
// the tests below expect the pool to survive. The body is dropped unrun, so a piece that does run
// under this starter ran on a thread that was there already.
std::thread refuse(std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
}

// The count is not set back between rounds, so the refusals alternate through a whole run: counts
// 0 and 2 start a thread, 1 and 3 refuse.
std::atomic<int> starts{0};
std::thread refuseEveryOther(std::function<void()> body) {
    if (starts++ % 2) return refuse(std::move(body));
    return std::thread(std::move(body));
}

std::thread runOutOfMemory(std::function<void()>) { throw std::bad_alloc(); }

// The starter a test sets, and the plain one back when it ends.
struct Starter {
    // Tied to a scope so that an ASSERT that leaves a test early still puts the plain starter
    // back; otherwise the tests after it would run with threads refused.
    explicit Starter(threads::Starter s) { threads::setStarter(s); }
    ~Starter() { threads::setStarter(nullptr); }
};

// What a run did: how often each piece ran, and on which threads.
struct Record {
    // Sized once here, as a vector of atomics cannot grow; the size must cover each index the work
    // is given, since operator() does not check it. The mutex makes a Record uncopyable, so the
    // tests hand over a lambda that refers to it.
    explicit Record(size_t pieces) : runs(pieces) {}
    std::vector<std::atomic<int>> runs;
    std::mutex mutex;
    std::set<std::thread::id> on;
    void operator()(size_t i) {
        ++runs[i];
        std::lock_guard<std::mutex> lock(mutex);
        on.insert(std::this_thread::get_id());
    }
    bool eachOnce() const {
        for (const auto& r : runs)
            if (r != 1) return false;
        return true;
    }
};

TEST(Pool, RunsEveryPieceOnceOnNoMoreThreadsThanThePolicyAllows) {
    const size_t most = threads::most();
    ASSERT_GE(most, 1u);
    ASSERT_LE(most, 16u);
    for (size_t pieces : {size_t{0}, size_t{1}, size_t{2}, most, most + 1, size_t{1000}}) {
        Record r(pieces);
        threads::inPieces(pieces, [&r](size_t i) { r(i); });
        EXPECT_TRUE(r.eachOnce()) << pieces << " pieces";
        // A ceiling, not an exact count, as one quick thread may take several pieces. If most were
        // 4, then 2 pieces would allow 2 threads and 1000 would allow 4; no pieces at all still
        // gives a bound of 1.
        EXPECT_LE(r.on.size(), std::min(std::max(pieces, size_t{1}), most)) << pieces << " pieces";
    }
}

TEST(Pool, WorkRunsOnTheCallersThreadWhenNoThreadCanStart) {
    const Starter refusing(refuse);
    Record r(50);
    threads::inPieces(50, [&r](size_t i) { r(i); });
    EXPECT_TRUE(r.eachOnce());
    EXPECT_EQ(r.on, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(Pool, ThePiecesOfAThreadThatCannotStartAreStillRunOnce) {
    const Starter halfRefusing(refuseEveryOther);
    for (int round = 0; round < 20; ++round) {
        Record r(64);
        threads::inPieces(64, [&r](size_t i) { r(i); });
        ASSERT_TRUE(r.eachOnce()) << "round " << round;
    }
}

TEST(Pool, APiecesExceptionReachesTheCallerAfterTheOtherThreadsHaveEnded) {
    for (size_t pieces : {size_t{1}, size_t{3}, size_t{200}}) {
        std::atomic<int> begun{0}, ended{0};
        try {
            threads::inPieces(pieces, [&](size_t i) {
                ++begun;
                // The middle piece fails: 0 of 1, 1 of 3, 100 of 200. It counts itself ended
                // before it throws, so begun and ended differ only while some piece is still
                // running, which the check after the catch would show.
                if (i == pieces / 2) {
                    ++ended;
                    throw std::runtime_error("piece " + std::to_string(i));
                }
                ++ended;
            });
            ADD_FAILURE() << "nothing thrown, " << pieces << " pieces";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "piece " + std::to_string(pieces / 2));
        }
        EXPECT_EQ(begun.load(), ended.load()) << pieces << " pieces";
    }
}

TEST(Pool, NoPieceBeginsAfterOneHasFailed) {
    // All on the caller's thread, one after the other: the order is known.
    const Starter refusing(refuse);
    Record r(10);
    EXPECT_THROW(threads::inPieces(10,
                                   [&r](size_t i) {
                                       // Counted before the throw, so piece 3 shows one run as 0
                                       // to 2 do, and 4 to 9 show none.
                                       r(i);
                                       if (i == 3) throw std::logic_error("stop");
                                   }),
                 std::logic_error);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(r.runs[i], i <= 3 ? 1 : 0) << "piece " << i;
}

TEST(Pool, AThreadThatFailsOtherwiseThanForWantOfThreadsFailsTheWork) {
    const Starter failing(runOutOfMemory);
    Record r(8);
    EXPECT_THROW(threads::inPieces(8, [&r](size_t i) { r(i); }), std::bad_alloc);
    // Built outside the EXPECT_THROW: the constructor must not throw, and the failure waits for
    // finish().
    threads::Crew crew(2, [&r](size_t i) { r(i); });
    EXPECT_THROW(crew.finish(), std::bad_alloc);
}

TEST(Crew, RunsBesideTheCallerAndLeavesItWhatNoThreadTook) {
    {
        Record r(3);
        threads::Crew crew(3, [&r](size_t i) { r(i); });
        crew.finish();
        EXPECT_TRUE(r.eachOnce());
    }
    const Starter refusing(refuse);
    Record r(3);
    threads::Crew crew(3, [&r](size_t i) { r(i); });
    EXPECT_EQ(r.runs[0] + r.runs[1] + r.runs[2], 0) << "nothing runs before finish without threads";
    crew.finish();
    EXPECT_TRUE(r.eachOnce());
    EXPECT_EQ(r.on, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(Crew, LetGoUnfinishedItRunsNoPieceLeftOver) {
    const Starter refusing(refuse);
    Record r(4);
    {
        threads::Crew crew(4, [&r](size_t i) { r(i); });
    }
    // Read after the inner scope has closed, so that pieces run by the crew's destructor would be
    // counted too.
    EXPECT_EQ(r.runs[0] + r.runs[1] + r.runs[2] + r.runs[3], 0);
}

TEST(Crew, FinishThrowsOnceAndItsPiecesMayShareTheirOwnWork) {
    std::atomic<int> inner{0};
    threads::Crew crew(2, [&inner](size_t i) {
        threads::inPieces(100, [&inner](size_t) { ++inner; });
        if (i == 1) throw std::runtime_error("second");
    });
    EXPECT_THROW(crew.finish(), std::runtime_error);
    EXPECT_NO_THROW(crew.finish());
    // Piece 1 throws only after its own 100 inner pieces, so 100 are sure; piece 0 may add up to
    // 100 more, depending on whether it got to run.
    EXPECT_GE(inner.load(), 100);
}

TEST(Pool, StartsAThreadOfItsOwnOrSaysItCannot) {
    std::atomic<bool> ran{false};
    std::thread t = threads::start([&ran] { ran = true; });
    t.join();
    EXPECT_TRUE(ran);
    const Starter refusing(refuse);
    EXPECT_THROW(threads::start([] {}), std::system_error);
}

}  // namespace
