// A save killed at any moment (SIGKILL, no chance to clean up) leaves the
// tree as it was before the save or as the save made it, never between.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/registry/registry.h"
#include "tests/support/editor_run.h"
#include "tests/reliability/user_list.h"
#include "users/user_store.h"

namespace {

constexpr int kKills = 60;

// Loads the users and saves them with every password "v<round>", as Apply does.
void save(int round) {
    GETUSERDATA();
    for (auto& u : USERINFO) std::snprintf(u->password, sizeof u->password, "v%d", round);
    platform::registry::beginBatch();
    FETCHUSERDATA(nullptr);
    platform::registry::commitBatch();
}

using KillDuringSave = EditorRun;

TEST_F(KillDuringSave, LeavesTheOldTreeOrTheNewOne) {
    tree(defaultTree() + usersTree());
    std::mt19937 random(12345);
    int sawOld = 0, sawNew = 0;
    // One save timed whole, so that the kills spread over a save on this
    // machine, however fast it is, and a little past its end.
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(runInChild(
                  [](void*) -> int {
                      save(0);
                      return 0;
                  },
                  nullptr),
              0);
    auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    long range = std::max<long>(1000, static_cast<long>(span.count() * 6 / 5));
    std::string current = savedVersion(KELVAD_REG_BINARY);
    ASSERT_EQ(current, "\"Password\"=\"v0\"\n");
    for (int kill = 1; kill <= kKills; ++kill) {
        platform::registry::closeHive();
        std::string next = "\"Password\"=\"v" + std::to_string(kill) + "\"\n";
        pid_t saver = ::fork();
        if (saver == 0) {
            save(kill);
            ::_exit(0);
        }
        // Anywhere in the save: loading, rewriting, committing, or after.
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(random()) % range));
        ::kill(saver, SIGKILL);
        int status;
        ::waitpid(saver, &status, 0);
        std::string after = savedVersion(KELVAD_REG_BINARY);
        ASSERT_TRUE(after == current || after == next) << "kill " << kill << " left a mixture";
        (after == current ? sawOld : sawNew)++;
        current = after;
    }
    // Both outcomes must have happened, or the kills missed the save.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("%d kills: %d left the old tree, %d the new one\n", kKills, sawOld, sawNew);
}

}  // namespace
