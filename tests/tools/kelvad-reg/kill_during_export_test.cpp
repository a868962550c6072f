// kelvad-reg export KEY FILE killed at any moment, by SIGKILL or by a
// signal it could catch, leaves FILE as it was or whole, and nothing else in
// its folder: no partial export with the passwords in it. Where the file
// system has no unnamed files, the same holds for the catchable signals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_hive.h"
#include "tests/tools/kelvad-reg/tool_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 20;
constexpr int kUsers = 10000;  // enough for an export to take a while

class KillDuringExport : public TempHive {
protected:
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    pid_t startExport(const std::string& file) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
        if (noUnnamedFiles_) {
            ::setenv("LD_PRELOAD", NO_UNNAMED_FILES, 1);
            ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KELVAD_REG_BINARY, "kelvad-reg", "export", "HKLM\\SOFTWARE", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // The names in the export's folder.
    std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/out"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Kills exports of a large tree into a folder of their own with each of
    // `signals` in turn, at random moments over an export's time.
    void killExports(std::initializer_list<int> signals) {
        {
            std::ofstream tree(dir_ + "/tree.reg", std::ios::binary);
            tree << "REGEDIT4\n";
            for (int i = 0; i < kUsers; ++i)
                tree << "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\" << i << "]\n\"Name\"=\"user" << i
                     << "\"\n\"Password\"=\"pw" << i * 7919 << "\"\n";
        }
        ASSERT_EQ(runKelvadReg({"import", dir_ + "/tree.reg"}, path_, dir_).exitCode, 0);
        std::filesystem::create_directory(dir_ + "/out");
        const std::string target = dir_ + "/out/backup.reg";

        // One whole export, timed, to spread the kills over.
        const auto t0 = Clock::now();
        pid_t pid = startExport(target);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string whole = readFile(target);
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        std::mt19937 random(20270103);
        std::uniform_int_distribution<long> at(0, span.count() * 6 / 5);
        int killed = 0, wasLeft = 0, copiesLeft = 0;
        for (int sig : signals) {
            for (int kill = 1; kill <= kKills; ++kill) {
                std::ofstream(target, std::ios::binary) << "yesterday";
                pid = startExport(target);
                std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
                ::kill(pid, sig);
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                            (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    << strsignal(sig) << " " << kill << ": status " << status;
                if (WIFSIGNALED(status)) ++killed;
                // A SIGKILL, which nothing catches, between the whole copy's
                // link beside the file and its rename over it leaves that
                // copy, whole; the next export removes it.
                for (const std::string& name : folder())
                    if (name != "backup.reg") {
                        EXPECT_EQ(sig, SIGKILL) << name << " left by " << strsignal(sig) << " " << kill;
                        EXPECT_EQ(readFile(dir_ + "/out/" + name), whole) << name << " is not whole";
                        ++copiesLeft;
                    }
                const std::string now = readFile(target);
                ASSERT_TRUE(now == "yesterday" || now == whole) << strsignal(sig) << " " << kill << " left a part";
                if (now == "yesterday") ++wasLeft;
            }
        }
        EXPECT_GT(killed, 0) << "the kills all came after the exports' end";
        // The next whole export leaves nothing beside the file.
        pid = startExport(target);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_EQ(folder(), std::vector<std::string>{"backup.reg"}) << "after the export that follows the kills";
        std::printf(
            "a whole export takes %.0f ms; %d of %zu kills ended it, %d left the file as it was, %d a whole copy "
            "beside it\n",
            static_cast<double>(span.count()) / 1000.0, killed, kKills * signals.size(), wasLeft, copiesLeft);
    }

    bool noUnnamedFiles_ = false;
};

TEST_F(KillDuringExport, LeavesTheFileAsItWasOrWholeAndNothingElse) { killExports({SIGKILL, SIGTERM, SIGHUP, SIGINT}); }

TEST_F(KillDuringExport, WithoutUnnamedFilesACaughtSignalRemovesTheTemporaryFile) {
    noUnnamedFiles_ = true;
    killExports({SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM});
}

}  // namespace
