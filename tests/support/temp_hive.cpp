#include "tests/support/temp_hive.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/registry/registry.h"

void TempHive::SetUp() {
    char tmpl[] = "/tmp/kelvad-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/hive.db";
    ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
    platform::registry::closeHive();
    // KELVAD_TEST_IN_MEMORY runs a suite with the hive read into memory at
    // its first listing, however short, so that every read after it is
    // answered from there.
    platform::registry::setImageListing(std::getenv("KELVAD_TEST_IN_MEMORY") ? 1 : 256);
}

void TempHive::TearDown() {
    platform::registry::closeHive();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

int runInChild(const std::function<int()>& body) {
    platform::registry::closeHive();
    std::fflush(stdout);  // or the child prints it again
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = body();
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
