// A program run in a pseudo-terminal, as a person runs it in a terminal
// window: its output read into a screen model, keys written as the
// terminal sends them. A keystroke's time runs from writing its bytes to
// the last byte of the program's answer: the answer is read until the
// program has been silent for a while with the screen showing what was
// expected; the silence itself is not counted. A key that changes nothing
// on the screen (a letter typed ahead that leaves the selection where it
// is) is answered by no byte: its time runs until the program's main thread
// stopped running, with the screen showing what was expected.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/editor_bench/screen_model.h"

class TerminalRun {
public:
    using Clock = std::chrono::steady_clock;
    using Expect = std::function<bool(const ScreenModel&)>;

    // How long the program must stay silent for its answer to be over.
    static constexpr std::chrono::milliseconds kQuiet{250};

    // Starts `program` at `columns` x `rows` with these variables added to
    // the environment. Any of the `alarms` on the screen ends a wait at
    // once, as a failure: a message where none was expected.
    TerminalRun(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env, int columns,
                int rows, std::vector<std::string> alarms = {});
    ~TerminalRun();  // a program still running is killed
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // The time from the start to the end of the answer that shows `expect`.
    double started(const Expect& expect, const char* what);
    // Writes `keys`; the time until the end of the answer that shows
    // `expect`. Gives up loudly, with the screen, when it never does: at
    // once on an alarm, after a few seconds of the program waiting for
    // keys, and at the latest after ten minutes of its work.
    double press(std::string_view keys, const Expect& expect, const char* what);
    // As press(), for a key the program may not know yet: -1, and no
    // failure, when the program is waiting for keys again without showing
    // `expect` (after a second of that, not a few).
    double tryPress(std::string_view keys, const Expect& expect, const char* what);
    // Writes `keys`, which end the program: the time until it has exited.
    // Gives up unless it exits with 0.
    double pressToExit(std::string_view keys, const char* what);

    const ScreenModel& screen() const { return screen_; }

private:
    double answer(Clock::time_point from, const Expect& expect, const char* what, bool mayFail = false);
    void write(std::string_view keys, const char* what);
    long cpuTicks() const;
    long long runTime() const;
    [[noreturn]] void fail(const std::string& why);

    ScreenModel screen_;
    std::vector<std::string> alarms_;
    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
};
