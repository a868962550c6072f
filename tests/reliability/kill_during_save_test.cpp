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
//
// CTest runs the kills in shards side by side, each a range of them in
// $KELVAD_KILLS ("11-20") on a tree of its own: kill N takes the same draw
// of the random wait in whichever shard it falls. Both outcomes are looked for
// among all the kills, which ten of them alone may well miss, so each shard
// leaves its tally in $KELVAD_KILL_TALLY and the tally case adds them up.
// Run by hand, with neither set, the test kills at every point itself.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/reliability/editor_rounds.h"
#include "tests/support/editor_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;
constexpr int kPatience = 900;  // seconds: the longest a load may take, sanitized

// The kills one process makes, numbered from 1 to kKills.
struct Kills {
    int first = 1, last = kKills;
};

// $KELVAD_KILLS, "FIRST-LAST"; every kill when it is not set. A range that
// does not read so is told, and nothing is killed.
bool killsToMake(Kills& k) {
    const char* range = std::getenv("KELVAD_KILLS");
    if (!range) return true;
    char dash = 0, rest = 0;
    return std::sscanf(range, "%d%c%d%c", &k.first, &dash, &k.last, &rest) == 3 && dash == '-' && 1 <= k.first &&
        k.first <= k.last && k.last <= kKills;
}

// The folder of the shards' tallies, or "" when the kills are all made here.
std::string tallyFolder() {
    const char* folder = std::getenv("KELVAD_KILL_TALLY");
    return folder ? folder : "";
}

// One shard's tally: its kills, and how many left each tree.
struct Tally {
    Kills kills;
    int sawOld = 0, sawNew = 0;
};

std::string tallyFile(const std::string& folder, const Kills& k) {
    return folder + "/" + std::to_string(k.first) + "-" + std::to_string(k.last);
}

bool writeTally(const std::string& folder, const Tally& t) {
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    std::ofstream out(tallyFile(folder, t.kills));
    out << t.kills.first << ' ' << t.kills.last << ' ' << t.sawOld << ' ' << t.sawNew << '\n';
    return static_cast<bool>(out.flush());
}

std::vector<Tally> readTallies(const std::string& folder) {
    std::vector<Tally> all;
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(folder, e)) {
        std::ifstream in(entry.path());
        Tally t;
        if (in >> t.kills.first >> t.kills.last >> t.sawOld >> t.sawNew) all.push_back(t);
        else all.push_back({{0, -1}, 0, 0});  // unreadable: it covers no kill
    }
    return all;
}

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

int64_t newestRound() {
    platform::registry::closeHive();
    int64_t id = -1;
    EXPECT_EQ(platform::registry::latestRound(id), ERROR_SUCCESS);
    return id;
}

TEST_F(KillDuringSave, LeavesTheOldTreeOrTheNewOne) {
    Kills kills;
    ASSERT_TRUE(killsToMake(kills)) << "KELVAD_KILLS is FIRST-LAST, within 1-" << kKills;
    const std::string tally = tallyFolder();
    std::error_code gone;
    if (!tally.empty()) std::filesystem::remove(tallyFile(tally, kills), gone);  // none left of a run before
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
    for (int kill = 1; kill < kills.first; ++kill) at(random);  // the waits of the kills before
    int sawOld = 0, sawNew = 0;
    bool inA = true;
    int64_t rounds = newestRound();
    // The tree the kill `kill` left: the old one or the new one, and the
    // journal one round more exactly when it is the new one, with all of
    // that round's changes.
    auto check = [&](int kill) {
        std::string now = exported();
        const std::string& before = inA ? exportA : exportB;
        const std::string& after = inA ? exportB : exportA;
        ASSERT_TRUE(now == before || now == after) << "kill " << kill << " left a tree that no OK saved";
        const int64_t newest = newestRound();
        ASSERT_EQ(newest, rounds + (now == after ? 1 : 0)) << "kill " << kill << ": the journal and the tree differ";
        if (now == after) {
            platform::registry::Round r;
            std::vector<platform::registry::Change> changes;
            ASSERT_EQ(platform::registry::readRound(newest, r, &changes), ERROR_SUCCESS);
            ASSERT_GT(r.changes, 0);
            ASSERT_EQ(static_cast<int64_t>(changes.size()), r.changes) << "kill " << kill;
        }
        rounds = newest;
        if (now == after) {
            ++sawNew;
            inA = !inA;
        } else {
            ++sawOld;
        }
    };
    for (int kill = kills.first; kill <= kills.last; ++kill) {
        Round r;
        start(r);
        if (kill > kills.first) check(kill - 1);  // while this round loads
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
    check(kills.last);
    std::printf("kills %d-%d: %d left the old tree, %d the new one\n", kills.first, kills.last, sawOld, sawNew);
    if (!tally.empty()) {
        // A shard that failed leaves no tally, and the tally case says so.
        if (!HasFailure()) {
            EXPECT_TRUE(writeTally(tally, {kills, sawOld, sawNew})) << tally;
        }
        return;
    }
    // Both outcomes must have happened, or the kills missed the save.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// The shards' tallies together: every kill made once, and both outcomes.
TEST(KillDuringSaveTally, EveryKillWasMadeOnceAndBothOutcomesHappened) {
    const std::string tally = tallyFolder();
    if (tally.empty()) GTEST_SKIP() << "no shards: KillDuringSave makes every kill itself";
    std::vector<int> made(static_cast<size_t>(kKills) + 1, 0);
    int sawOld = 0, sawNew = 0;
    for (const Tally& t : readTallies(tally)) {
        for (int kill = std::max(t.kills.first, 1); kill <= std::min(t.kills.last, kKills); ++kill)
            ++made[static_cast<size_t>(kill)];
        sawOld += t.sawOld;
        sawNew += t.sawNew;
    }
    for (int kill = 1; kill <= kKills; ++kill)
        EXPECT_EQ(made[static_cast<size_t>(kill)], 1) << "kill " << kill << " in " << tally;
    // Both outcomes must have happened, or the kills missed the save.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("%d kills: %d left the old tree, %d the new one\n", kKills, sawOld, sawNew);
}

}  // namespace
