/*
 * Connects a test's steps to the program through two pieces of shared state: the last screen drawn
 * and a queue of pending inputs. The program draws through present() and asks for input through
 * nextInput(). When the queue is empty, nextInput() runs the next step, whose calls to key(),
 * clickAt() and the like append to it. Those inputs go out in order before another step runs, so a
 * step reads the windows and the screen as the earlier input left them.
 */
#include "tests/support/script.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"

using namespace platform::ui;

Script::Script(int width, int height) : width_(width), height_(height) { setFrontEnd(this); }

Script::~Script() {
    // Another front end may have been set since; clearing that one would take it away from its
    // owner.
    if (frontEnd() == this) setFrontEnd(nullptr);
}

Script& Script::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

void Script::type(std::string_view utf8) {
    // decodeAt() moves i past the bytes it decodes, so the loop has no increment of its own: one
    // input per character, not per byte.
    for (size_t i = 0; i < utf8.size();) pending_.push_back(Input::character(decodeAt(utf8, i)));
}

void Script::key(int vk, bool shift, bool ctrl) { pending_.push_back(Input::key(vk, shift, ctrl)); }

// With twice set, four inputs are queued: press, release, double click, release.
void Script::clickAt(int x, int y, bool twice) {
    pressAt(x, y);
    releaseAt(x, y);
    if (!twice) return;
    pending_.push_back(Input::click(x, y, Input::Mouse::DoubleClick));
    releaseAt(x, y);
}

void Script::pressAt(int x, int y) { pending_.push_back(Input::click(x, y)); }
void Script::moveTo(int x, int y) { pending_.push_back(Input::click(x, y, Input::Mouse::Move)); }
void Script::releaseAt(int x, int y) { pending_.push_back(Input::click(x, y, Input::Mouse::Release)); }

void Script::click(HWND h) {
    Window* w = windowOf(h);
    if (!w) {
        std::fprintf(stderr, "script: click on a window that is not there\n");
        std::exit(1);
    }
    Rect r = screenRect(w);
    clickAt(r.x, r.y);
}

void Script::clickText(std::string_view text) {
    HWND h = findText(text);
    if (!h) {
        // Not a window's text: click where the screen shows it (a tab, say).
        for (size_t y = 0; y < screen_.size(); ++y) {
            // Unlike findText(), which needs the whole text of a window, part of a row is enough
            // here. The offset counts bytes, so columns() turns what precedes the match into
            // cells: in "é Tab", Tab is at byte 3 but in column 2.
            size_t at = screen_[y].find(text);
            if (at == std::string::npos) continue;
            clickAt(columns(std::string_view(screen_[y]).substr(0, at)), static_cast<int>(y));
            return;
        }
        std::fprintf(stderr, "script: nothing shows \"%.*s\"\n%s", static_cast<int>(text.size()), text.data(),
                     screenText().c_str());
        std::exit(1);
    }
    click(h);
}

void Script::clickCloseBox() {
    Window* a = activeWindow();
    if (!a) return;
    Rect r = screenRect(a);
    // The third cell from the right edge: a window at x 10 that is 40 wide ends at cell 49 and is
    // clicked at 47.
    clickAt(r.x + r.w - 3, r.y);
}

void Script::wheel(HWND h, bool down) {
    Window* w = windowOf(h);
    if (!w) return;
    Rect r = screenRect(w);
    wheelAt(r.x, r.y, down);
}

void Script::wheelAt(int x, int y, bool down) {
    pending_.push_back(Input::click(x, y, down ? Input::Mouse::WheelDown : Input::Mouse::WheelUp));
}

void Script::resize(int width, int height) {
    // The new size holds at once, so width() and height() report it even before the program takes
    // the resize input.
    width_ = width;
    height_ = height;
    pending_.push_back(Input::resize(width, height));
}

HWND Script::active() const {
    Window* w = activeWindow();
    return w ? w->handle : nullptr;
}

namespace {

// Searches depth first, a window before its children. A child that is not really visible is
// skipped with everything below it, and w itself is not tested.
Window* findIn(Window* w, const std::function<bool(Window*)>& match) {
    for (Window* c : w->children) {
        if (!reallyVisible(c)) continue;
        if (match(c)) return c;
        if (Window* d = findIn(c, match)) return d;
    }
    return nullptr;
}

}  // namespace

HWND Script::find(int id) const {
    Window* a = activeWindow();
    // A nested dialog is passed over even when its id matches, but findIn() still descends into
    // it, so the controls on a page are found.
    Window* w = a ? findIn(a, [id](Window* c) { return c->id == id && !c->dialog; }) : nullptr;
    return w ? w->handle : nullptr;
}

HWND Script::findText(std::string_view text) const {
    Window* a = activeWindow();
    Window* w = a ? findIn(a, [text](Window* c) { return c->text == text; }) : nullptr;
    return w ? w->handle : nullptr;
}

std::string Script::text(int id) const {
    HWND h = find(id);
    if (!h) return "<no control " + std::to_string(id) + ">";
    int n = GetWindowTextLengthA(h);
    // One byte more than the text for the terminating null, which is cut off again below.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string Script::caption() const {
    Window* a = activeWindow();
    return a ? a->text : "";
}

bool Script::enabled(int id) const {
    HWND h = find(id);
    return h && IsWindowEnabled(h);
}

std::string Script::screenText() const {
    std::string out;
    for (auto& l : screen_) out += l + "\n";
    return out;
}

bool Script::shows(std::string_view text) const {
    for (auto& l : screen_)
        if (l.find(text) != std::string::npos) return true;
    // A message box breaks its text into lines of its own width: read as
    // one, its lines joined by spaces, as long as each is on the screen.
    std::string joined;
    if (Window* a = activeWindow()) {
        // The match returns false throughout, so findIn() visits every visible window instead of
        // stopping at the first. Statics "Delete the" and "user?" join to "Delete the user?".
        findIn(a, [&](Window* c) {
            if (c->visible() && compareNoCase(c->cls->name, "STATIC") == 0 && !c->text.empty()) {
                bool drawn = false;
                for (auto& l : screen_) drawn = drawn || l.find(c->text) != std::string::npos;
                if (drawn) joined += (joined.empty() ? "" : " ") + c->text;
            }
            return false;
        });
    }
    return joined.find(text) != std::string::npos;
}

void Script::present(const Canvas& canvas) {
    screen_ = canvas.lines();
    // KELVAD_SHOW_SCREENS=1 prints every screen a script sees, to look at.
    if (const char* v = std::getenv("KELVAD_SHOW_SCREENS"); v && *v == '1')
        std::fprintf(stderr, "---- screen ----\n%s", screenText().c_str());
}

Input Script::nextInput() {
    // A loop, because a step that just checks something queues nothing; the next step then runs
    // within the same call.
    while (pending_.empty()) {
        if (next_ >= steps_.size()) {
            std::fprintf(stderr, "script: the steps ran out while the program waits for input; the screen:\n%s",
                         screenText().c_str());
            std::fflush(stderr);
            std::exit(1);
        }
        // Copied before it runs, since a step may call then(), and growing steps_ could move the
        // function being executed.
        Step step = steps_[next_++];
        step(*this);
    }
    Input in = pending_.front();
    pending_.erase(pending_.begin());
    return in;
}
