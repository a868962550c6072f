#include "bench/editor_bench/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bench/editor_bench/fail.h"

namespace {

// How long an answer may take at most: OK on the largest tree saves a
// million entries a list.
constexpr std::chrono::seconds kPatience{600};
// How long the program may sit idle, using no processor time, before the
// screen shows what was expected: it then waits for keys that went wrong.
constexpr std::chrono::seconds kIdle{3};
// The same for a key the program may not know: it answered at once or not at all.
constexpr std::chrono::seconds kIdleUnknownKey{1};
// How long the program must have stopped running for an answer without a
// byte to be over.
constexpr std::chrono::milliseconds kSilent{50};

double ms(TerminalRun::Clock::time_point a, TerminalRun::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

TerminalRun::TerminalRun(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                         int columns, int rows, std::vector<std::string> alarms)
    : screen_(columns, rows), alarms_(std::move(alarms)) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    started_ = Clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) die("forkpty failed");
    if (pid_ == 0) {
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalRun::~TerminalRun() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void TerminalRun::fail(const std::string& why) {
    die("through the terminal: " + why + "\n---- the screen ----\n" + screen_.text());
}

// The processor time the program has used so far, in clock ticks.
long TerminalRun::cpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After the name in parentheses: state, then ten fields, then utime and stime.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 0; i < 11 && fields >> field; ++i) {}
    fields >> user >> system;
    return user + system;
}

// The time the program's main thread has run so far, in nanoseconds.
long long TerminalRun::runTime() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
}

double TerminalRun::answer(Clock::time_point from, const Expect& expect, const char* what, bool mayFail) {
    const Clock::time_point giveUp = from + kPatience;
    Clock::time_point last{}, busy = from, ran{};
    bool answered = false;
    long ticks = cpuTicks();
    long long run = runTime();
    for (;;) {
        // The bytes are only read and fed to the screen while they come:
        // the screen is looked at once the program has been silent, so that
        // looking does not delay the reading of what comes next. Before the
        // first byte the program's run time is watched closely: a key that
        // changes nothing on the screen is answered by no byte at all.
        Clock::time_point now = Clock::now();
        Clock::time_point quietFrom = answered ? last : now;
        pollfd fd{master_, POLLIN, 0};
        int wait = answered
            ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(quietFrom + kQuiet - now).count())
            : 1;
        int r = ::poll(&fd, 1, std::max(wait, 0));
        if (r < 0 && errno == EINTR) continue;
        if (r > 0) {
            char bytes[65536];
            ssize_t n = ::read(master_, bytes, sizeof bytes);
            if (n > 0) {
                last = Clock::now();
                answered = true;
                screen_.feed(std::string_view(bytes, static_cast<size_t>(n)));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                fail(std::string("the program ended while waiting for: ") + what);
            }
            continue;
        }
        if (answered && Clock::now() < last + kQuiet) continue;
        for (const std::string& alarm : alarms_)
            if (screen_.shows(alarm)) fail(std::string("a message instead of: ") + what);
        if (answered && expect(screen_)) return ms(from, last);
        // No byte: once the program has run and then stopped, with the
        // screen as it should be, its answer was to change nothing, and it
        // took until it stopped.
        if (!answered) {
            now = Clock::now();
            if (long long r = runTime(); r != run) {
                run = r;
                ran = now;
            } else if (ran != Clock::time_point{} && now - ran > kSilent && expect(screen_)) {
                return ms(from, ran);
            }
        }
        // Silent and not there yet: the program may still be at work (a
        // large tree loads for a while without a word), or it waits for
        // keys that did not lead where they should have.
        now = Clock::now();
        if (now >= giveUp) fail(std::string("never showed: ") + what);
        if (long t = cpuTicks(); t != ticks) {
            ticks = t;
            busy = now;
        } else if (mayFail && now - busy > kIdleUnknownKey) {
            return -1;
        } else if (now - busy > kIdle) {
            fail(std::string("the program waits for keys, and never showed: ") + what);
        }
    }
}

double TerminalRun::started(const Expect& expect, const char* what) { return answer(started_, expect, what); }

void TerminalRun::write(std::string_view keys, const char* what) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        fail(std::string("could not write the keys of ") + what);
}

double TerminalRun::press(std::string_view keys, const Expect& expect, const char* what) {
    const Clock::time_point from = Clock::now();
    write(keys, what);
    return answer(from, expect, what);
}

double TerminalRun::tryPress(std::string_view keys, const Expect& expect, const char* what) {
    const Clock::time_point from = Clock::now();
    write(keys, what);
    return answer(from, expect, what, true);
}

double TerminalRun::pressToExit(std::string_view keys, const char* what) {
    const Clock::time_point from = Clock::now();
    write(keys, what);
    const Clock::time_point giveUp = from + kPatience;
    // The output to its end (the terminal restored), then the exit itself.
    for (;;) {
        if (Clock::now() >= giveUp) fail(std::string("the program did not exit after ") + what);
        pollfd fd{master_, POLLIN, 0};
        int r = ::poll(&fd, 1, 1000);
        if (r <= 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                double t = ms(from, Clock::now());
                pid_ = -1;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the program did not exit with 0");
                return t;
            }
            continue;
        }
        char bytes[65536];
        ssize_t n = ::read(master_, bytes, sizeof bytes);
        if (n > 0) {
            screen_.feed(std::string_view(bytes, static_cast<size_t>(n)));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        } else {
            break;  // the terminal's other end is closed: the program is ending
        }
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) fail("the program could not be waited for");
    double t = ms(from, Clock::now());
    pid_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return t;
}
