// kelvad-reg import --replace killed with SIGKILL at any moment (no chance
// to clean up) leaves the tree it found or the tree of the backup, never
// anything between: the emptying and the writing are one transaction.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/support/temp_hive.h"
#include "tests/tools/kelvad-reg/tool_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 20;
constexpr int kUsers = 10000;  // enough for an import to take a while

class KillDuringImport : public TempHive {
protected:
    ToolRun run(const std::vector<std::string>& args) { return runKelvadReg(args, path_, dir_); }

    std::string exported() {
        const ToolRun r = run({"export"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    // Starts `kelvad-reg import --replace FILE` in a child of its own.
    pid_t startImport(const std::string& file) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KELVAD_REG_BINARY, "kelvad-reg", "import", "--replace", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // What was added since the backup: an entry and a value.
    void addSinceBackup() {
        ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\Users\\added", "Name", "late"}).exitCode, 0);
        ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Extra", "1"}).exitCode, 0);
    }
};

TEST_F(KillDuringImport, LeavesTheTreeItFoundOrTheBackup) {
    {
        std::ofstream tree(dir_ + "/tree.reg", std::ios::binary);
        tree << "REGEDIT4\n[HKLM\\SOFTWARE\\Other]\n\"keep\"=\"1\"\n"
                "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n\"Port\"=\"80\"\n";
        for (int i = 0; i < kUsers; ++i)
            tree << "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\" << i << "]\n\"Name\"=\"user" << i
                 << "\"\n\"Password\"=\"pw" << i * 7919 << "\"\n";
    }
    ASSERT_EQ(run({"import", dir_ + "/tree.reg"}).exitCode, 0);
    const std::string backup = dir_ + "/backup.reg";
    ASSERT_EQ(run({"export", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad", backup}).exitCode, 0);
    const std::string restored = exported();
    addSinceBackup();
    const std::string found = exported();
    ASSERT_NE(found, restored);

    // One whole import, timed, to spread the kills over.
    auto t0 = Clock::now();
    pid_t pid = startImport(backup);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(exported(), restored);

    std::mt19937 random(20261223);
    std::uniform_int_distribution<long> at(0, span.count() * 6 / 5);
    int sawFound = 0, sawRestored = 0;
    // On a busy machine one import may take far longer than the one timed:
    // kills past the twentieth aim at the outcome not seen yet (at once, or
    // long after the import's end), so that both are seen.
    for (int kill = 1; kill <= kKills || (kill <= 2 * kKills && (!sawFound || !sawRestored)); ++kill) {
        addSinceBackup();
        ASSERT_EQ(exported(), found);
        pid = startImport(backup);
        const long delay = kill <= kKills ? at(random) : !sawFound ? 0 : span.count() * 4;
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "kill " << kill << ": status " << status;
        const std::string now = exported();
        ASSERT_TRUE(now == found || now == restored) << "kill " << kill << " left a tree no import made";
        ++(now == found ? sawFound : sawRestored);
    }
    // Both outcomes must have happened, or the kills missed the import.
    EXPECT_GT(sawFound, 0);
    EXPECT_GT(sawRestored, 0);
    std::printf("a whole import takes %.0f ms; %d kills: %d left the tree found, %d the backup\n",
                static_cast<double>(span.count()) / 1000.0, sawFound + sawRestored, sawFound, sawRestored);
}

}  // namespace
