// ncurses behind the FrontEnd interface. Map of this file:
//   1. Looks: colour pairs, or reverse and bold on a terminal without colours
//   2. Drawing a Canvas, line characters where the terminal has them
//   3. Reading keys: the terminal's own sequences, mouse reports, resizes
//   4. Opening, closing and restoring the terminal; waiting for input

#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/looks.h"
#include "platform/win32.h"

namespace platform::terminal {

namespace {

using platform::ui::Canvas;
using platform::ui::Cell;
using platform::ui::Input;
using platform::ui::Look;

// ---------------------------------------------------------------------------
// 1. Looks (each look's style is in looks.cpp)
// ---------------------------------------------------------------------------

// Grey, where the terminal has more than the eight basic colours: what
// disabled controls are written in.
constexpr short kGrey = 8;

bool colours = false;
bool greyDisabled = false;  // disabled controls in grey rather than dim
bool unicode = false;       // the terminal's locale can show UTF-8
bool lineDrawing = true;    // the terminal has alternate line characters

attr_t attributesOf(const Cell& c, short& pair) {
    const Style& st = styleOf(c.look);
    attr_t a;
    if (colours) {
        pair = static_cast<short>(static_cast<int>(c.look) + 1);
        a = c.look == Look::Disabled && greyDisabled ? A_NORMAL : st.colour;
    } else {
        pair = 0;
        a = st.mono;
    }
    if (c.underline) a |= A_UNDERLINE;
    return a;
}

// ---------------------------------------------------------------------------
// 2. Drawing
// ---------------------------------------------------------------------------

// A character as the terminal can show it: itself, a line character of the
// terminal's own, or a plain ASCII stand-in.
void putCell(int y, int x, char32_t ch, attr_t a, short pair) {
    if (unicode && ch >= 0x80) {
        wchar_t w[2] = {static_cast<wchar_t>(ch), 0};
        cchar_t cc;
        setcchar(&cc, w, a, pair, nullptr);
        mvadd_wch(y, x, &cc);
        return;
    }
    const chtype c = asciiOf(ch, lineDrawing);
    mvaddch(y, x, c | a | static_cast<attr_t>(COLOR_PAIR(pair)));
}

void draw(const Canvas& canvas) {
    int rows = std::min(LINES, canvas.height()), cols = std::min(COLS, canvas.width());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const Cell& c = canvas.at(x, y);
            if (c.ch == 0) continue;  // the right half of a wide character
            short pair;
            attr_t a = attributesOf(c, pair);
            // A wide character that would hang over the right edge is left out.
            if (c.ch >= 0x80 && x + 1 < canvas.width() && canvas.at(x + 1, y).ch == 0 && x + 1 >= cols) {
                putCell(y, x, U' ', a, pair);
                continue;
            }
            putCell(y, x, c.ch, a, pair);
        }
    if (canvas.hasCaret() && canvas.caret().x < COLS && canvas.caret().y < LINES) {
        curs_set(1);
        move(canvas.caret().y, canvas.caret().x);
    } else {
        curs_set(0);
    }
    refresh();
}

// ---------------------------------------------------------------------------
// 3. Reading keys
// ---------------------------------------------------------------------------

// What the terminal's description says its keys send, for the decoder, which
// knows the common sequences itself: this adds the ones a terminal has of its
// own, such as the linux console's Shift+Tab (Esc Tab).
std::vector<KeySequence> describedKeys() {
    enum : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };
    struct Cap {
        const char* name;
        int vk;
        unsigned mods;
    };
    static const Cap caps[] = {
        {"kcuu1", VK_UP, 0},
        {"kcud1", VK_DOWN, 0},
        {"kcub1", VK_LEFT, 0},
        {"kcuf1", VK_RIGHT, 0},
        {"khome", VK_HOME, 0},
        {"kend", VK_END, 0},
        {"kich1", VK_INSERT, 0},
        {"kdch1", VK_DELETE, 0},
        {"kpp", VK_PRIOR, 0},
        {"knp", VK_NEXT, 0},
        {"kcbt", VK_TAB, kShift},
        {"kent", VK_RETURN, 0},
        // Extended names, where the description has them.
        {"kUP", VK_UP, kShift},
        {"kDN", VK_DOWN, kShift},
        {"kLFT", VK_LEFT, kShift},
        {"kRIT", VK_RIGHT, kShift},
        {"kri", VK_UP, kShift},
        {"kind", VK_DOWN, kShift},
        {"kHOM", VK_HOME, kShift},
        {"kEND", VK_END, kShift},
        {"kIC", VK_INSERT, kShift},
        {"kDC", VK_DELETE, kShift},
        {"kPRV", VK_PRIOR, kShift},
        {"kNXT", VK_NEXT, kShift},
        {"kUP5", VK_UP, kCtrl},
        {"kDN5", VK_DOWN, kCtrl},
        {"kLFT5", VK_LEFT, kCtrl},
        {"kRIT5", VK_RIGHT, kCtrl},
        {"kHOM5", VK_HOME, kCtrl},
        {"kEND5", VK_END, kCtrl},
        {"kPRV5", VK_PRIOR, kCtrl},
        {"kNXT5", VK_NEXT, kCtrl},
        {"kUP3", VK_UP, kAlt},
        {"kDN3", VK_DOWN, kAlt},
        {"kLFT3", VK_LEFT, kAlt},
        {"kRIT3", VK_RIGHT, kAlt},
    };
    std::vector<KeySequence> keys;
    auto add = [&keys](const char* name, int vk, unsigned mods) {
        const char* seq = tigetstr(const_cast<char*>(name));
        if (!seq || seq == reinterpret_cast<char*>(-1) || !*seq) return;
        Input key = Input::key(vk, mods & kShift, mods & kCtrl);
        key.alt = mods & kAlt;
        keys.push_back({seq, key});
    };
    for (const Cap& c : caps) add(c.name, c.vk, c.mods);
    for (int i = 1; i <= 12; ++i) add(("kf" + std::to_string(i)).c_str(), VK_F1 + i - 1, 0);
    return keys;
}

// Mouse reports of the first button and the wheel, in the SGR encoding where
// the terminal has it (no limit on the column) and in X10 where it has not;
// with button-event tracking, the pointer's moves while a button is held
// too, for dragging a scroll bar's thumb. Off in the reverse order.
// How long a wait with no input lasts before the program looks about it
// (the journal's watch reads at most every two seconds of those looks).
constexpr int kTickMs = 1000;

constexpr char kMouseOn[] = "\033[?1000h\033[?1002h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1002l\033[?1000l";

void say(const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w, n -= static_cast<size_t>(w);
    }
}

// A change of the terminal's size wakes the wait for input through a pipe,
// which also catches one that comes just before the wait.
int resizePipe[2] = {-1, -1};

void onResize(int) {
    int saved = errno;
    char b = 0;
    if (::write(resizePipe[1], &b, 1) < 0) {}  // full already: one wake is enough
    errno = saved;
}

// ---------------------------------------------------------------------------
// 4. The front end
// ---------------------------------------------------------------------------

volatile std::sig_atomic_t active = 0;
// Whether the first mouse button is down: its release is then on its way.
volatile std::sig_atomic_t buttonHeld = 0;

// With mouse reports off, what the terminal still sends (a release on its
// way, keys typed ahead) is read and dropped until it has been quiet for
// kQuietMs while a button is held (a person lets go within that), kSettleMs
// otherwise (what the terminal had already sent), kDrainMs at most: left
// unread, the shell would take it for typed text. Only calls safe in a
// signal handler.
constexpr int kQuietMs = 120;
constexpr int kSettleMs = 15;
constexpr long kDrainMs = 1000;

void noteButton(const Input& in) {
    if (in.kind != Input::Kind::Mouse) return;
    if (in.mouse == Input::Mouse::Press || in.mouse == Input::Mouse::DoubleClick) buttonHeld = 1;
    else if (in.mouse == Input::Mouse::Release) buttonHeld = 0;
}

long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

void dropPendingInput() {
    const long until = nowMs() + kDrainMs;
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    for (long left = kDrainMs; left > 0; left = until - nowMs()) {
        const int quiet = buttonHeld ? kQuietMs : kSettleMs;
        int r = ::poll(&in, 1, static_cast<int>(std::min<long>(quiet, left)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(in.revents & POLLIN)) break;  // quiet, or the terminal is gone
        char bytes[256];
        ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
}

void restore() {
    if (active) {
        active = 0;
        // Before endwin gives the terminal back its echo, which would show
        // what is dropped here.
        say(kMouseOff, sizeof kMouseOff - 1);
        dropPendingInput();
        endwin();
    }
}

// Every signal whose default ends the program, but SIGPIPE and SIGXFSZ,
// which are ignored; the real-time ones are added by range.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

void onFatalSignal(int sig) {
    restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Ctrl+Z: the shell gets the terminal without mouse reports, and the
// program gets them back when it goes on. ncurses' own handler, where it
// set one, puts the screen away and back.
struct sigaction ncursesSuspend;

void onSuspend(int sig) {
    int saved = errno;
    if (active) say(kMouseOff, sizeof kMouseOff - 1);
    if (ncursesSuspend.sa_flags & SA_SIGINFO) {
        ncursesSuspend.sa_sigaction(sig, nullptr, nullptr);
    } else if (ncursesSuspend.sa_handler != SIG_DFL && ncursesSuspend.sa_handler != SIG_IGN) {
        ncursesSuspend.sa_handler(sig);
    } else {
        struct sigaction mine, plain = {};
        plain.sa_handler = SIG_DFL;
        sigaction(SIGTSTP, &plain, &mine);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        std::raise(SIGTSTP);  // stops here until the shell lets it go on
        sigaction(SIGTSTP, &mine, nullptr);
    }
    if (active) say(kMouseOn, sizeof kMouseOn - 1);
    errno = saved;
}

class Terminal : public platform::ui::FrontEnd {
public:
    explicit Terminal(SCREEN* screen) : screen_(screen) {
        set_term(screen_);
        active = 1;
        cbreak();  // Ctrl+C still interrupts, and the handler restores the terminal
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        // COLORS is known only once start_color() has run. NO_COLOR set to
        // anything asks for none.
        const char* noColour = std::getenv("NO_COLOR");
        colours =
            has_colors() && !(noColour && *noColour) && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > kLooks;
        if (colours) {
            for (int i = 0; i < kLooks; ++i) {
                short fg = styleOf(static_cast<Look>(i)).fg;
                greyDisabled = COLORS > kGrey;
                if (static_cast<Look>(i) == Look::Disabled && greyDisabled) fg = kGrey;
                init_pair(static_cast<short>(i + 1), fg, styleOf(static_cast<Look>(i)).bg);
            }
        }
        const char* set = nl_langinfo(CODESET);
        unicode = set && std::strcmp(set, "UTF-8") == 0;
        const char* acs = tigetstr(const_cast<char*>("acsc"));
        lineDrawing = acs && acs != reinterpret_cast<char*>(-1) && *acs;
        // Input is read here as bytes, not by ncurses (keypad stays off): the
        // decoder takes every sequence whole, where ncurses types the ones
        // its description lacks.
        decoder_ = InputDecoder(describedKeys(), unicode);
        struct sigaction suspend = {};
        suspend.sa_handler = onSuspend;
        sigaction(SIGTSTP, nullptr, &ncursesSuspend);
        if (ncursesSuspend.sa_handler != SIG_IGN) sigaction(SIGTSTP, &suspend, nullptr);
        say(kMouseOn, sizeof kMouseOn - 1);
    }
    ~Terminal() override {
        restore();
        sigaction(SIGTSTP, &ncursesSuspend, nullptr);
        delscreen(screen_);
    }

    int width() override { return COLS; }
    int height() override { return LINES; }
    void present(const Canvas& canvas) override { draw(canvas); }

    Input nextInput() override {
        using Clock = InputDecoder::Clock;
        for (;;) {
            if (auto in = decoder_.next()) {
                noteButton(*in);
                return *in;
            }
            // Held bytes wait for the rest of their sequence no longer than
            // the escape delay, which is short where Esc loses nothing.
            decoder_.setEscapeDelay(platform::ui::quickEscape() ? InputDecoder::kQuickEscapeDelay
                                                                : InputDecoder::kEscapeDelay);
            // Waiting with nothing held, the program still looks about it
            // now and then (another program's save on the hint line).
            int wait = kTickMs;
            if (decoder_.holding()) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(decoder_.deadline() - Clock::now());
                wait = static_cast<int>(std::max<long long>(0, left.count()));
            }
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
            int r = ::poll(fds, 2, wait);
            if (r < 0) {
                if (errno == EINTR) continue;
                return Input{Input::Kind::Hangup};
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (::read(resizePipe[0], drain, sizeof drain) > 0) {}
                if (resized()) return Input::resize(COLS, LINES);
            }
            if (r == 0) {
                if (!decoder_.holding()) return Input{Input::Kind::Tick};
                decoder_.expire(Clock::now());
                continue;
            }
            if (fds[0].revents) {
                char bytes[512];
                ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
                if (n > 0) {
                    decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)), Clock::now());
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    // Standard input is gone (the terminal hung up): end the program.
                    return Input{Input::Kind::Hangup};
                }
            }
        }
    }

private:
    // The terminal's new size, given to ncurses; false if it did not change.
    bool resized() {
        winsize ws{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
        if (ws.ws_row == LINES && ws.ws_col == COLS) return false;
        resizeterm(ws.ws_row, ws.ws_col);
        return true;
    }

    SCREEN* screen_;
    InputDecoder decoder_;
};

}  // namespace

namespace {

// Whether terminfo knows the terminal and it can put the cursor anywhere:
// a terminal that cannot (TERM=dumb) would show the sheet as garbage.
bool canShowTheSheet() {
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return addressable;
}

}  // namespace

std::unique_ptr<platform::ui::FrontEnd> openTerminal(std::string& error) {
    if (!isatty(0) || !isatty(1)) {
        error = "a terminal is needed";
        return nullptr;
    }
    std::setlocale(LC_ALL, "");
    if (!std::getenv("TERM") || !*std::getenv("TERM")) setenv("TERM", "xterm", 0);
    if (!canShowTheSheet()) {
        error = std::string("this terminal (TERM=") + std::getenv("TERM") +
            ") cannot show the editor; try TERM=xterm-256color";
        return nullptr;
    }
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::atexit(restore);
        for (int sig : kEndingSignals) std::signal(sig, onFatalSignal);
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) std::signal(sig, onFatalSignal);
        // A write to a closed pipe or past the file size limit fails with
        // an error the program reports, rather than ending it unsaved.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        // Before newterm, so that ncurses leaves resizes to this handler.
        if (::pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) == 0) {
            struct sigaction resize = {};
            resize.sa_handler = onResize;
            resize.sa_flags = SA_RESTART;
            sigaction(SIGWINCH, &resize, nullptr);
        }
    }
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* term = std::getenv("TERM");
        error = std::string("the terminal \"") + (term ? term : "") + "\" is not known";
        return nullptr;
    }
    return std::make_unique<Terminal>(screen);
}

}  // namespace platform::terminal
