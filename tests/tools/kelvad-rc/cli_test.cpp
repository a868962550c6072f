// The built kelvad-rc run as a child process, the way the build runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; run() passes it on so that the tool inherits the
// test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The exit code is also -1, with err empty, when the tool could not be started.
struct ToolRun {
    int exitCode;  // -1 when killed by a signal
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// search or comparison in the test.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the tool is started.
void spit(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives each test a folder of its own, so outputs and leftovers of one test cannot satisfy or
// break the checks of another.
class KelvadRcCli : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "kelvad-rc-XXXXXX").string();
        // mkdtemp() replaces the X's in place, which is why the pattern is a modifiable string and
        // becomes the folder's path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool to its end and returns its exit code with what it wrote to standard error.
    // Standard output is not redirected and goes wherever the test's own goes.
    ToolRun run(const std::vector<std::string>& args) {
        const std::string errPath = (dir_ / "stderr.txt").string();
        std::vector<std::string> words = {KELVAD_RC_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of words, so words must not change from here until the
        // child is started. The list has to end with a null pointer.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // A file rather than a pipe: the child cannot block on a full pipe while the test waits
        // for it. O_TRUNC keeps a second run in the same test from showing the first run's
        // messages.
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        // The program is not looked up in PATH, so KELVAD_RC_BINARY has to be a path. Failure
        // comes back as the returned error number, not through errno.
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            // An ASSERT macro would not compile here, since it returns without a value; the
            // failure is recorded and the caller gets -1.
            ADD_FAILURE() << "cannot start " << argv[0];
            return {-1, ""};
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Read after waitpid(), when the child has ended and its messages are complete.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(errPath)};
    }

    fs::path dir_;
};

TEST_F(KelvadRcCli, ASyntaxErrorFailsWithFileAndLineAndLeavesNoOutput) {
    const fs::path script = dir_ / "broken.rc";
    const fs::path output = dir_ / "broken_resources.cpp";
    const fs::path depfile = dir_ / "broken_resources.cpp.d";
    // The comma after "a" is missing on the third line of the script, hence the ":3: " expected
    // below.
    spit(script, "1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\" 1, 0, 0, 1, 1\nEND\n");
    // What an earlier, good build left must not survive a failed one.
    spit(output, "stale");
    spit(depfile, "stale");

    const ToolRun result = run({"--depfile", depfile.string(), script.string(), output.string()});
    EXPECT_EQ(result.exitCode, 1);
    // rfind() with position 0 can match at the start alone, so this checks that the message begins
    // with the file and line.
    EXPECT_EQ(result.err.rfind(script.string() + ":3: ", 0), 0u) << result.err;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(depfile));
    EXPECT_FALSE(fs::exists(output.string() + ".tmp"));
}

TEST_F(KelvadRcCli, ErrorsInAHeaderNameTheHeader) {
    fs::create_directory(dir_ / "inc");
    spit(dir_ / "inc" / "ids.h", "#define IDD_A 1\n#ifdef X\n");
    spit(dir_ / "a.rc", "#include \"inc/ids.h\"\nIDD_A DIALOG 0, 0, 1, 1\nBEGIN\nEND\n");
    const ToolRun result = run({(dir_ / "a.rc").string(), (dir_ / "out.cpp").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind((dir_ / "inc" / "ids.h").string() + ":2: ", 0), 0u) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

TEST_F(KelvadRcCli, WritesTheSameBytesEveryTimeAndTheHeadersItRead) {
    spit(dir_ / "ids.h", "#define IDD_A 7\n");
    spit(dir_ / "a.rc", "#include \"ids.h\"\nIDD_A DIALOG 0, 0, 1, 1\nBEGIN\n  EDITTEXT 3, 0, 0, 1, 1\nEND\n");
    const fs::path output = dir_ / "out.cpp";
    const fs::path depfile = dir_ / "out.cpp.d";
    const std::vector<std::string> args = {"--depfile", depfile.string(), (dir_ / "a.rc").string(), output.string()};

    const ToolRun first = run(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string source = slurp(output);
    EXPECT_NE(source.find("const platform::ui::ResourceTable platform::ui::moduleResources"), std::string::npos);
    // The 7 comes from IDD_A in ids.h, so this also shows that the header's macro was expanded.
    EXPECT_NE(source.find("{7, nullptr,"), std::string::npos) << source;
    const std::string deps = slurp(depfile);
    // The dependency file starts as a make rule, with the output as its target; the included
    // header must be listed too.
    EXPECT_EQ(deps.rfind(output.string() + ":", 0), 0u) << deps;
    EXPECT_NE(deps.find((dir_ / "ids.h").string()), std::string::npos) << deps;

    // The second run finds the first run's output and depfile in place and must still write
    // identical source.
    ASSERT_EQ(run(args).exitCode, 0);
    EXPECT_EQ(slurp(output), source);
}

TEST_F(KelvadRcCli, RefusesBadArgumentsAndUnreadableInput) {
    const std::string missing = (dir_ / "missing.rc").string();
    // No arguments, too few, an unknown option, and a script that does not exist. The first three
    // must get the usage text, the last a message that starts with the script's path.
    const struct {
        std::vector<std::string> args;
        std::string err;  // how standard error starts
    } cases[] = {
        {{}, "usage: kelvad-rc"},
        {{"only.rc"}, "usage: kelvad-rc"},
        {{"--verbose", "a.rc", "b.cpp"}, "usage: kelvad-rc"},
        {{missing, (dir_ / "out.cpp").string()}, missing + ": cannot read the file"},
    };
    for (const auto& c : cases) {
        const ToolRun result = run(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(result.exitCode, 1) << shown;
        EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << shown << "\n" << result.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

}  // namespace
