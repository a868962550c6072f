// A parent window that records every WM_COMMAND its controls send, and
// helpers to make controls on it, drive them and look at what they draw.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "tests/support/script.h"

namespace controls_test {

using platform::ui::Canvas;
using platform::ui::Look;
using platform::ui::Rect;

struct Notification {
    int id;
    int code;
    HWND from;
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A child control of the parent, which covers the desktop from (0, 0):
    // the control's cells are desktop cells too.
    HWND make(const char* cls, DWORD style, const Rect& r, const char* text = "", int id = 100);

    // The codes of the WM_COMMANDs from control `id`, in the order sent.
    std::vector<int> codes(int id = 100) const;
    void forget() { notes_.clear(); }
    const std::vector<Notification>& notes() const { return notes_; }
    // Called for each WM_COMMAND after it is recorded.
    std::function<void(const Notification&)> onCommand;

    // The whole desktop drawn into a canvas of `w` by `h`.
    Canvas paint(int w = 60, int h = 20) const;

    static LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(h, msg, wp, lp); }
    static void type(HWND h, const std::string& utf8);  // WM_CHAR for each character
    static void key(HWND h, int vk) { send(h, WM_KEYDOWN, static_cast<WPARAM>(vk)); }
    // A click presses and releases the first button on one cell.
    static void click(HWND h, int x, int y) {
        send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        send(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static void doubleClick(HWND h, int x, int y) {
        send(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        send(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // Runs the steps through the pump, as a program's message loop does:
    // input reaches the window with the focus, or the one under the
    // pointer, with its modifiers (ctrlDown()) as a user gives it.
    static void run(const std::vector<Script::Step>& steps);
    // A key pressed by the user, to the control with the focus.
    static void userKey(int vk, bool ctrl = false) {
        run({[=](Script& s) { s.key(vk, false, ctrl); }});
    }
    static std::string text(HWND h);
    static LPARAM arg(const char* s) { return reinterpret_cast<LPARAM>(s); }

    HWND parent = nullptr;

private:
    static LRESULT CALLBACK parentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static ControlTest* current_;
    std::vector<Notification> notes_;
};

// The looks of the cells of row `y` from `x`, `w` wide, all equal to `look`.
::testing::AssertionResult rowLooks(const Canvas& c, int x, int y, int w, Look look);

}  // namespace controls_test
