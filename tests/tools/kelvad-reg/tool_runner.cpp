/*
 * Starts the tool with posix_spawn, waits for it and hands back its exit code and output. Both
 * entry points share spawnKelvadReg and exitCodeOf and differ in where standard output goes: a
 * file read after the exit, or a pseudo-terminal read while the tool runs. Standard error goes to
 * a file in both. The files have fixed names in the scratch directory and are truncated at each
 * start, so runs at the same time need separate directories.
 */
#include "tests/tools/kelvad-reg/tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

namespace {

// Starts kelvad-reg with KELVAD_REGISTRY=`hive`, standard input empty,
// standard error to `errPath` and standard output to `outPath`, or to the
// open descriptor `outFd` when it is not -1.
pid_t spawnKelvadReg(const std::vector<std::string>& args, const std::string& hive, const std::string& outPath,
                     int outFd, const std::string& errPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // Drops an inherited setting so that the one added below is the sole entry. The 16
        // characters include the equals sign, so a longer variable name with the same beginning is
        // kept.
        if (std::strncmp(*e, "KELVAD_REGISTRY=", 16) != 0) env.emplace_back(*e);
    }
    env.push_back("KELVAD_REGISTRY=" + hive);
    std::vector<char*> envp;
    // The pointers lead into the strings of env, which must not grow or go away before posix_spawn
    // has returned; the same holds for words and argv.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> words = {KELVAD_REG_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, hence strerror(rc) below. The
    // program is taken as a path and not looked up in PATH.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error(std::string("cannot start kelvad-reg: ") + std::strerror(rc));
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ToolRun runKelvadReg(const std::vector<std::string>& args, const std::string& hive, const std::string& scratchDir) {
    const std::string outPath = scratchDir + "/tool.stdout";
    const std::string errPath = scratchDir + "/tool.stderr";
    // The files are read after the tool has ended, so they hold all it wrote.
    const int code = exitCodeOf(spawnKelvadReg(args, hive, outPath, -1, errPath));
    return {code, slurp(outPath), slurp(errPath)};
}

ToolRun runKelvadRegOnTerminal(const std::vector<std::string>& args, const std::string& hive,
                               const std::string& scratchDir) {
    const std::string errPath = scratchDir + "/tool.stderr";
    int master = -1, slave = -1;
    termios raw{};
    // Raw mode turns off output processing, which could otherwise turn each LF into CR LF.
    cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    // The output path is left empty: with a descriptor given it is not used.
    const pid_t pid = spawnKelvadReg(args, hive, {}, slave, errPath);
    ::close(slave);  // the child's copy is the last: its exit ends the reads
    std::string out;
    char buffer[4096];
    // Read before waiting for the exit. A terminal buffers a limited amount, so a tool with much
    // to say would block on its write while this process waited for it to end.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the terminal has no other end left
        }
    }
    ::close(master);
    const int code = exitCodeOf(pid);
    return {code, out, slurp(errPath)};
}
