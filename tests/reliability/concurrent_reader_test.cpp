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
#include "users/user_store.h"

namespace {

constexpr int kUsers = 2000;
constexpr int kRounds = 25;

std::string usersTree() {
    std::string t = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"" +
                    std::to_string(kUsers) + "\"\n";
    for (int i = 0; i < kUsers; ++i)
        t += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\user" + std::to_string(i) +
             "]\n\"Password\"=\"v0\"\n";
    return t;
}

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
        std::string cmd = std::string(KELVAD_REG_BINARY) + " export 'HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\Users'";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::set<std::string> seen;
        int users = 0;
        char line[256];
        while (std::fgets(line, sizeof line, p)) {
            if (std::strncmp(line, "\"Password\"=", 11) == 0) {
                seen.insert(line);
                ++users;
            }
        }
        ASSERT_EQ(::pclose(p), 0);
        ASSERT_EQ(users, kUsers) << "a read saw a list being rewritten";
        ASSERT_EQ(seen.size(), 1u) << "a read mixed two saves";
        versions.insert(*seen.begin());
        ++reads;
    }
    EXPECT_GT(versions.size(), 2u) << "the reads should have overlapped the saves (" << reads << " reads)";
}

}  // namespace
