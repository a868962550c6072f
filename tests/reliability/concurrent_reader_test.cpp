// A second process reads the tree with the registry tool again and again
// while the editor's save rewrites a large list many times: every tree it
// reads must be one that was saved, never a mixture.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/registry/registry.h"
#include "settings/kelvad_data.h"
#include "tests/support/editor_run.h"
#include "tests/reliability/user_list.h"
#include "users/user_store.h"

namespace {

constexpr int kRounds = 25;

// Saves the list `kRounds` times, as Apply would: all passwords "v<round>".
int saveRounds() {
    platform::registry::closeHive();
    GETUSERDATA();
    if (USERCOUNT() != kUsers) return 2;
    for (int round = 1; round <= kRounds; ++round) {
        for (auto& u : USERINFO) std::snprintf(u->password, sizeof u->password, "v%d", round);
        platform::registry::beginBatch();
        FETCHUSERDATA(nullptr);
        if (platform::registry::commitBatch() != ERROR_SUCCESS) return 3;
    }
    return 0;
}

using ConcurrentReader = EditorRun;

TEST_F(ConcurrentReader, SeesOnlyWholeSaves) {
    tree(defaultTree() + usersTree());
    platform::registry::closeHive();
    pid_t writer = ::fork();
    if (writer == 0) ::_exit(saveRounds());

    std::set<std::string> versions;
    int reads = 0;
    for (bool done = false; !done;) {
        int status = 0;
        done = ::waitpid(writer, &status, WNOHANG) == writer;
        if (done) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
        }
        std::string version = savedVersion(KELVAD_REG_BINARY);
        ASSERT_FALSE(version.empty()) << "a read saw part of a save, or two saves mixed";
        versions.insert(version);
        ++reads;
    }
    EXPECT_GT(versions.size(), 2u) << "the reads should have overlapped the saves (" << reads << " reads)";
}

}  // namespace
