/*
 * Ties a test to a parent window: SetUp makes the window and points current_ at the running test,
 * parentProc writes each WM_COMMAND into that test's notes, and TearDown undoes both. Tests drive
 * their controls by direct messages or through run's message loop, then read back codes, text or a
 * painted canvas.
 */
#include "control_fixture.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/text.h"

// Every executable brings its resources; these tests make their windows by
// hand and have none.
const platform::ui::ResourceTable platform::ui::moduleResources = {nullptr, 0, nullptr, 0};

namespace controls_test {

// Static because a window procedure has no `this`; while it is null, parentProc leaves WM_COMMAND
// to the default procedure.
ControlTest* ControlTest::current_ = nullptr;

LRESULT CALLBACK ControlTest::parentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && current_) {
        Notification n{LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)};
        current_->notes_.push_back(n);
        // `n` is a local copy, so a callback may call forget() without losing what it was given.
        if (current_->onCommand) current_->onCommand(n);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

void ControlTest::SetUp() {
    current_ = this;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "ControlTestParent";
    RegisterClassExA(&wc);  // 0 when an earlier case in this process registered it
    parent = platform::ui::createWindow(0, "ControlTestParent", "", WS_POPUP | WS_VISIBLE, {0, 0, 60, 20}, nullptr, 0,
                                        nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
}

void ControlTest::TearDown() {
    SetFocus(nullptr);
    platform::ui::releaseCapture();
    DestroyWindow(parent);
    // Cleared last, since dropping the focus and destroying the windows can still send
    // notifications to parentProc.
    current_ = nullptr;
}

HWND ControlTest::make(const char* cls, DWORD style, const Rect& r, const char* text, int id) {
    HWND h = platform::ui::createWindow(0, cls, text, style | WS_CHILD | WS_VISIBLE, r, parent, id, nullptr, nullptr);
    EXPECT_NE(h, nullptr) << cls;
    return h;
}

std::vector<int> ControlTest::codes(int id) const {
    std::vector<int> out;
    for (const Notification& n : notes_)
        if (n.id == id) out.push_back(n.code);
    return out;
}

Canvas ControlTest::paint(int w, int h) const {
    Canvas c(w, h);
    platform::ui::paintDesktop(c);
    return c;
}

void ControlTest::run(const std::vector<Script::Step>& steps) {
    Script s(60, 20);
    for (const Script::Step& step : steps) s.then(step);
    s.then([](Script& ui) {
        PostQuitMessage(0);
        ui.key(0);  // input that posts nothing: the quit comes next
    });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
}

void ControlTest::type(HWND h, const std::string& utf8) {
    // The loop has no step of its own: decodeAt moves `i` past the character it read.
    for (size_t i = 0; i < utf8.size();) send(h, WM_CHAR, platform::ui::decodeAt(utf8, i));
}

std::string ControlTest::text(HWND h) {
    // The extra byte is for the terminator GetWindowTextA writes; the resize to its result drops
    // it again.
    std::string out(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
    out.resize(static_cast<size_t>(GetWindowTextA(h, out.data(), static_cast<int>(out.size()))));
    return out;
}

::testing::AssertionResult rowLooks(const Canvas& c, int x, int y, int w, Look look) {
    for (int i = x; i < x + w; ++i)
        if (c.at(i, y).look != look)
            return ::testing::AssertionFailure()
                << "cell (" << i << ", " << y << ") has look " << static_cast<int>(c.at(i, y).look) << ", not "
                << static_cast<int>(look);
    return ::testing::AssertionSuccess();
}

}  // namespace controls_test
