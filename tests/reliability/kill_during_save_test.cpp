// The editor killed with SIGKILL while OK saves a large tree (no chance to
// clean up) leaves the tree as it was before OK or as OK made it, never
// anything between.
//
// Every round runs the real editor, as a user would, in a child process of
// its own: it loads the tree, opens every page, edits each list and a
// setting (state A to B, or B to A: the tree it loaded tells which), and
// presses OK. The child marks the moment it queues the OK key; the kill
// comes at a random point after it, spread over the length of a whole save
// on this machine and a little past it.
//
// While a round loads, the test reads the tree the kill before it left; the
// round presses OK only once that read is done.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/reliability/editor_rounds.h"
#include "tests/support/editor_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;
constexpr int kPatience = 900;  // seconds: the longest a load may take, sanitized

// One run of the editor in a child process, and the two pipes to it: the
// test says when it may press OK, the child marks when it does.
struct Round {
    pid_t pid = -1;
    Pipe go, pressed;
    bool fromA = true;       // known once OK is pressed
    Clock::time_point okAt;  // likewise
};

// Kills the round's child and collects its status; only ever a real child
// (kill() with 0 or -1 would reach far more than it).
int killChild(pid_t pid) {
    int status = 0;
    if (pid <= 0) return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

// In state B the tree holds the added user.
bool inStateB() {
    HKEY k;
    bool found = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MELDRIX\\Kelvad\\Users\\extrauser", 0, KEY_READ, &k) ==
        ERROR_SUCCESS;
    if (found) RegCloseKey(k);
    platform::registry::closeHive();
    return found;
}

class KillDuringSave : public EditorRun {
protected:
    // Forks the round's editor; it loads the tree and waits at its OK.
    void start(Round& r) {
        platform::registry::closeHive();
        r.pid = ::fork();
        if (r.pid < 0) ADD_FAILURE() << "fork failed";
        if (r.pid != 0) return;
        bool fromA = !inStateB();
        Script s;
        stepRound(s, fromA);
        int go = r.go.read, pressed = r.pressed.write;
        stepButton(s, IDOK, [go, pressed, fromA] {
            Mark m;
            if (receiveMark(go, m, kPatience) != 1) ::_exit(4);
            sendMark(pressed, fromA ? 'A' : 'B');
        });
        int code = runEditor();
        ::_exit(::testing::Test::HasFailure() ? 3 : code);
    }

    // Lets the round press OK, and returns once it has: false when it
    // ended before.
    bool pressOk(Round& r) {
        if (r.pid <= 0) return false;
        sendMark(r.go.write, 'G');
        ::close(r.pressed.write);
        r.pressed.write = -1;
        Mark m;
        int got = receiveMark(r.pressed.read, m, kPatience);
        if (got == 1) {
            r.fromA = m.what == 'A';
            r.okAt = m.at;
            return true;
        }
        int status = 0;
        if (got < 0) status = killChild(r.pid);
        else ::waitpid(r.pid, &status, 0);
        ADD_FAILURE() << "the editor ended before its OK (status " << status << ")";
        return false;
    }

    // A whole round, timed from the OK key to the end of the process.
    Clock::duration completeRound() {
        Round r;
        start(r);
        if (!pressOk(r)) return {};
        int status;
        ::waitpid(r.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "editor status " << status;
        return Clock::now() - r.okAt;
    }
};

TEST_F(KillDuringSave, LeavesTheOldTreeOrTheNewOne) {
    ASSERT_TRUE(writeLargeTree(kLarge));
    ASSERT_TRUE(loadsWithoutMessage()) << "the large tree loads as it was written";
    const std::string initial = exported();

    // Both states learnt from whole rounds; each round times one whole save.
    Clock::duration saveB = completeRound();
    const std::string exportB = exported();
    Clock::duration saveA = completeRound();
    const std::string exportA = exported();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(exportA, exportB);
    EXPECT_EQ(exportA, initial) << "a round there and back gives the tree as it was written";

    auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::max(saveA, saveB));
    long range = std::max<long>(1000, static_cast<long>(span.count() * 6 / 5));
    std::printf("a whole save takes %.0f ms; kills within %.0f ms of OK\n", static_cast<double>(span.count()) / 1000.0,
                static_cast<double>(range) / 1000.0);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> at(0, range);
    int sawOld = 0, sawNew = 0;
    bool inA = true;
    // The tree the kill `kill` left: the old one or the new one.
    auto check = [&](int kill) {
        std::string now = exported();
        const std::string& before = inA ? exportA : exportB;
        const std::string& after = inA ? exportB : exportA;
        ASSERT_TRUE(now == before || now == after) << "kill " << kill << " left a tree that no OK saved";
        if (now == after) {
            ++sawNew;
            inA = !inA;
        } else {
            ++sawOld;
        }
    };
    for (int kill = 1; kill <= kKills; ++kill) {
        Round r;
        start(r);
        if (kill > 1) check(kill - 1);  // while this round loads
        if (HasFatalFailure()) {
            killChild(r.pid);
            return;
        }
        ASSERT_TRUE(pressOk(r)) << "kill " << kill;
        if (r.fromA != inA) {
            killChild(r.pid);
            FAIL() << "kill " << kill << ": the round loaded another tree than the one read";
        }
        std::this_thread::sleep_until(r.okAt + std::chrono::microseconds(at(random)));
        int status = killChild(r.pid);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "kill " << kill << ": editor status " << status;
    }
    check(kKills);
    // Both outcomes must have happened, or the kills missed the save.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("%d kills: %d left the old tree, %d the new one\n", kKills, sawOld, sawNew);
}

}  // namespace
