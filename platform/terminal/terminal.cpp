// ncurses behind the FrontEnd interface. Map of this file:
//   1. Looks: colour pairs, or reverse and bold on a terminal without colours
//   2. Drawing a Canvas, line characters where the terminal has them
//   3. Reading keys: what terminfo knows, and the sequences it may not
//   4. Opening, closing and restoring the terminal

#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"

namespace platform::terminal {

namespace {

using platform::ui::Canvas;
using platform::ui::Cell;
using platform::ui::Input;
using platform::ui::Look;

// ---------------------------------------------------------------------------
// 1. Looks
// ---------------------------------------------------------------------------

struct Style {
    short fg, bg;   // colour pair, when the terminal has colours
    attr_t colour;  // extra attributes with colours
    attr_t mono;    // attributes without colours
};

// One row per Look, in the order of the enum.
const Style kStyles[] = {
    /* Desktop         */ {COLOR_WHITE, COLOR_BLUE, A_NORMAL, A_NORMAL},
    /* Window          */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Frame           */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Caption         */ {COLOR_BLUE, COLOR_WHITE, A_BOLD, A_BOLD},
    /* Text            */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Field           */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    /* FieldFocused    */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* Selected        */ {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_BOLD},
    /* SelectedFocused */ {COLOR_YELLOW, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* Button          */ {COLOR_BLACK, COLOR_GREEN, A_NORMAL, A_NORMAL},
    /* ButtonFocused   */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* ButtonDefault   */ {COLOR_BLACK, COLOR_GREEN, A_BOLD, A_BOLD},
    /* Disabled        */ {COLOR_BLACK, COLOR_WHITE, A_DIM, A_DIM},
    /* Tab             */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* TabCurrent      */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE | A_BOLD},
    /* Sunken          */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    /* Note            */ {COLOR_WHITE, COLOR_RED, A_BOLD, A_REVERSE},
};

bool colours = false;
bool unicode = false;   // the terminal's locale can show UTF-8
bool lineDrawing = true;  // the terminal has alternate line characters

attr_t attributesOf(const Cell& c, short& pair) {
    const Style& st = kStyles[static_cast<int>(c.look)];
    attr_t a;
    if (colours) {
        pair = static_cast<short>(static_cast<int>(c.look) + 1);
        a = st.colour;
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
    chtype c = ch < 0x80 ? static_cast<chtype>(ch) : '?';
    switch (ch) {
        case U'\u2500': c = lineDrawing ? ACS_HLINE : '-'; break;
        case U'\u2502': c = lineDrawing ? ACS_VLINE : '|'; break;
        case U'\u250c': c = lineDrawing ? ACS_ULCORNER : '+'; break;
        case U'\u2510': c = lineDrawing ? ACS_URCORNER : '+'; break;
        case U'\u2514': c = lineDrawing ? ACS_LLCORNER : '+'; break;
        case U'\u2518': c = lineDrawing ? ACS_LRCORNER : '+'; break;
        case U'\u25bc': c = 'v'; break;
        case U'\u25b2': c = '^'; break;
        case U'\u2591': c = lineDrawing ? ACS_CKBOARD : ':'; break;
        case U'\u2588': c = lineDrawing ? ACS_BLOCK : '#'; break;
        default: break;
    }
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
    if (canvas.tooSmall()) {
        // What fits is shown; a note on the last row says what is missing.
        std::string note = " The terminal is too small: " + std::to_string(canvas.neededWidth()) + " x " +
                           std::to_string(canvas.neededHeight()) + " are needed. ";
        Cell cell;
        cell.look = Look::Note;
        short pair;
        attr_t a = attributesOf(cell, pair);
        int x = std::max(0, (COLS - static_cast<int>(note.size())) / 2);
        for (size_t i = 0; i < note.size() && x + static_cast<int>(i) < COLS; ++i)
            putCell(LINES - 1, x + static_cast<int>(i), static_cast<unsigned char>(note[i]), a, pair);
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

// Codes of our own for keys that terminfo may not name, defined from the
// sequences that xterm-compatible terminals, tmux and screen send.
enum : int {
    kCtrlPageDown = KEY_MAX + 1,
    kCtrlPageUp,
    kCtrlTab,
    kCtrlShiftTab,
    kAltDown,
    kAltUp,
    kCtrlHome,
    kCtrlEnd,
};

void defineKeys() {
    struct Seq {
        const char* seq;
        int code;
    };
    const Seq seqs[] = {
        {"\033[6;5~", kCtrlPageDown}, {"\033[5;5~", kCtrlPageUp},     // xterm, tmux
        {"\033[6^", kCtrlPageDown},   {"\033[5^", kCtrlPageUp},       // rxvt
        {"\033[27;5;9~", kCtrlTab},   {"\033[27;6;9~", kCtrlShiftTab},  // xterm with modified keys
        {"\033[9;5u", kCtrlTab},      {"\033[9;6u", kCtrlShiftTab},
        {"\033[1;3B", kAltDown},      {"\033[1;3A", kAltUp},
        {"\033[1;5H", kCtrlHome},     {"\033[1;5F", kCtrlEnd},
        {"\033[H", KEY_HOME},         {"\033[F", KEY_END},            // what terminfo may lack
        {"\033[1~", KEY_HOME},        {"\033[4~", KEY_END},           // screen
        {"\033OH", KEY_HOME},         {"\033OF", KEY_END},
    };
    for (const Seq& s : seqs) define_key(s.seq, s.code);
}

struct Clicks {
    int x = -1, y = -1;
    std::chrono::steady_clock::time_point at;
};

// ---------------------------------------------------------------------------
// 4. The front end
// ---------------------------------------------------------------------------

volatile std::sig_atomic_t active = 0;

void restore() {
    if (active) {
        active = 0;
        endwin();
    }
}

void onFatalSignal(int sig) {
    restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class Terminal : public platform::ui::FrontEnd {
public:
    explicit Terminal(SCREEN* screen) : screen_(screen) {
        set_term(screen_);
        active = 1;
        cbreak();  // Ctrl+C still interrupts, and the handler restores the terminal
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        set_escdelay(25);  // Esc closes a dialog at once, not after a second
        defineKeys();
        colours = has_colors() && COLORS >= 8;
        if (colours) {
            start_color();
            for (size_t i = 0; i < sizeof kStyles / sizeof kStyles[0]; ++i)
                init_pair(static_cast<short>(i + 1), kStyles[i].fg, kStyles[i].bg);
        }
        const char* set = nl_langinfo(CODESET);
        unicode = set && std::strcmp(set, "UTF-8") == 0;
        const char* acs = tigetstr(const_cast<char*>("acsc"));
        lineDrawing = acs && acs != reinterpret_cast<char*>(-1) && *acs;
        mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
        mouseinterval(0);  // presses as they come; double clicks are told apart here
    }
    ~Terminal() override {
        restore();
        delscreen(screen_);
    }

    int width() override { return COLS; }
    int height() override { return LINES; }
    void present(const Canvas& canvas) override { draw(canvas); }

    Input nextInput() override {
        for (;;) {
            wint_t ch = 0;
            int r = get_wch(&ch);
            if (r == ERR) {
                // Standard input is gone (the terminal hung up): end the program.
                if (++errors_ > 100 || !isatty(0)) return Input{Input::Kind::Hangup};
                continue;
            }
            errors_ = 0;
            Input in;
            if (r == KEY_CODE_YES ? translateKey(static_cast<int>(ch), in) : translateChar(ch, in)) return in;
        }
    }

private:
    bool translateChar(wint_t ch, Input& in) {
        switch (ch) {
            case '\t': in = Input::key(VK_TAB); return true;
            case '\r':
            case '\n': in = Input::key(VK_RETURN); return true;
            case 127:
            case 8: in = Input::key(VK_BACK); return true;
            case 27: return afterEscape(in);
            default:
                if (ch < 0x20) return false;  // other control characters mean nothing here
                in = Input::character(static_cast<char32_t>(ch));
                return true;
        }
    }

    // Esc alone closes; Esc and a key is that key with Alt, as terminals
    // send Alt when they do not send their own sequence.
    bool afterEscape(Input& in) {
        timeout(0);
        wint_t next = 0;
        int r = get_wch(&next);
        timeout(-1);
        if (r == ERR) {
            in = Input::key(VK_ESCAPE);
            return true;
        }
        if (r == KEY_CODE_YES && (next == KEY_DOWN || next == KEY_UP)) {
            in = Input::key(next == KEY_DOWN ? VK_DOWN : VK_UP);
            in.alt = true;
            return true;
        }
        if (r == OK && next == 27) {
            in = Input::key(VK_ESCAPE);
            return true;
        }
        if (r == OK && !translateChar(next, in)) return false;
        if (r == KEY_CODE_YES && !translateKey(static_cast<int>(next), in)) return false;
        in.alt = true;
        return true;
    }

    bool translateKey(int code, Input& in) {
        switch (code) {
            case KEY_UP: in = Input::key(VK_UP); return true;
            case KEY_DOWN: in = Input::key(VK_DOWN); return true;
            case KEY_LEFT: in = Input::key(VK_LEFT); return true;
            case KEY_RIGHT: in = Input::key(VK_RIGHT); return true;
            case KEY_HOME: in = Input::key(VK_HOME); return true;
            case KEY_END: in = Input::key(VK_END); return true;
            case KEY_PPAGE: in = Input::key(VK_PRIOR); return true;
            case KEY_NPAGE: in = Input::key(VK_NEXT); return true;
            case KEY_BACKSPACE: in = Input::key(VK_BACK); return true;
            case KEY_DC: in = Input::key(VK_DELETE); return true;
            case KEY_IC: in = Input::key(VK_INSERT); return true;
            case KEY_ENTER: in = Input::key(VK_RETURN); return true;
            case KEY_BTAB: in = Input::key(VK_TAB, true); return true;
            case kCtrlPageDown: in = Input::key(VK_NEXT, false, true); return true;
            case kCtrlPageUp: in = Input::key(VK_PRIOR, false, true); return true;
            case kCtrlTab: in = Input::key(VK_TAB, false, true); return true;
            case kCtrlShiftTab: in = Input::key(VK_TAB, true, true); return true;
            case kCtrlHome: in = Input::key(VK_HOME, false, true); return true;
            case kCtrlEnd: in = Input::key(VK_END, false, true); return true;
            case kAltDown:
            case kAltUp:
                in = Input::key(code == kAltDown ? VK_DOWN : VK_UP);
                in.alt = true;
                return true;
            case KEY_RESIZE: in = Input::resize(COLS, LINES); return true;
            case KEY_MOUSE: return mouse(in);
            default:
                if (code >= KEY_F(1) && code <= KEY_F(12)) {
                    in = Input::key(VK_F1 + (code - KEY_F(1)));
                    return true;
                }
                return false;
        }
    }

    bool mouse(Input& in) {
        MEVENT ev;
        if (getmouse(&ev) != OK) return false;
        in.shift = ev.bstate & BUTTON_SHIFT;
        in.ctrl = ev.bstate & BUTTON_CTRL;
        if (ev.bstate & BUTTON4_PRESSED) {
            in = Input::click(ev.x, ev.y, Input::Mouse::WheelUp);
            return true;
        }
        if (ev.bstate & BUTTON5_PRESSED) {
            in = Input::click(ev.x, ev.y, Input::Mouse::WheelDown);
            return true;
        }
        if (!(ev.bstate & BUTTON1_PRESSED)) return false;
        auto now = std::chrono::steady_clock::now();
        bool twice = ev.x == last_.x && ev.y == last_.y && now - last_.at < std::chrono::milliseconds(400);
        last_ = {ev.x, ev.y, now};
        if (twice) last_.x = -1;  // a third press starts anew
        in = Input::click(ev.x, ev.y, twice ? Input::Mouse::DoubleClick : Input::Mouse::Press);
        return true;
    }

    SCREEN* screen_;
    int errors_ = 0;
    Clicks last_;
};

}  // namespace

std::unique_ptr<platform::ui::FrontEnd> openTerminal(std::string& error) {
    if (!isatty(0) || !isatty(1)) {
        error = "a terminal is needed";
        return nullptr;
    }
    std::setlocale(LC_ALL, "");
    if (!std::getenv("TERM") || !*std::getenv("TERM")) setenv("TERM", "xterm", 0);
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::atexit(restore);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            std::signal(sig, onFatalSignal);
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
