// What the parent hears, across the controls: each user action tells it,
// and what the program does itself (setting a selection or a check) does
// not; nor does a character a field refuses.
#include <functional>
#include <string>

#include "control_fixture.h"

namespace controls_test {
namespace {

// Each row of a table makes a fresh control, does one thing to it, and compares the notification
// codes the parent received with an exact list. An empty list means the action must be silent, and
// the silent rows are paired with user actions on the same kinds of control that must be heard.
// The rows share one parent and one record of notes, so the loop clears the record between
// creating and acting, then destroys the control and drops the focus before the next row.
class NotificationTest : public ControlTest {};

TEST_F(NotificationTest, WhatFiresAndWhatMustNot) {
    auto listBox = [&] {
        // LBS_NOTIFY makes a list box report LBN_SELCHANGE at all; without it the silent rows
        // would prove nothing. There is no sort style, so one, two and three keep indexes 0, 1 and
        // 2.
        HWND h = make("LISTBOX", LBS_NOTIFY, {0, 0, 10, 4});
        for (const char* t : {"one", "two", "three"}) send(h, LB_ADDSTRING, 0, arg(t));
        return h;
    };
    auto comboBox = [&](DWORD kind) {
        HWND h = make("COMBOBOX", kind, {0, 0, 10, 4});
        for (const char* t : {"one", "two", "three"}) send(h, CB_ADDSTRING, 0, arg(t));
        return h;
    };
    // The two characters already there let EM_LIMITTEXT 2 make the field full, so typing a third
    // gives EN_MAXTEXT and no EN_CHANGE.
    auto edit = [&](DWORD style) { return make("EDIT", style | ES_AUTOHSCROLL, {0, 0, 10, 1}, "12"); };
    // The CheckDlgButton row reaches this box through the parent and id 100, not through the
    // handle, so the box must have that id.
    auto checkBox = [&] { return make("BUTTON", BS_AUTOCHECKBOX, {0, 0, 10, 1}, "box"); };
    struct Case {
        const char* name;
        std::function<HWND()> create;
        std::function<void(HWND)> act;
        // Codes in order of arrival: the click row expects LBN_SETFOCUS before LBN_SELCHANGE,
        // because the list takes the focus first.
        std::vector<int> heard;
    } cases[] = {
        {"LB_SETCURSEL", listBox, [](HWND h) { send(h, LB_SETCURSEL, 2); }, {}},
        {"LB_SELECTSTRING", listBox, [](HWND h) { send(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), arg("tw")); }, {}},
        {"LB_ADDSTRING before the selection",
         listBox,
         [](HWND h) { send(h, LB_SETCURSEL, 1), send(h, LB_INSERTSTRING, 0, arg("zero")); },
         {}},
        {"Down in a list box", listBox, [](HWND h) { key(h, VK_DOWN); }, {LBN_SELCHANGE}},
        {"a click on another item",
         listBox,
         [](HWND h) { send(h, LB_SETCURSEL, 0), click(h, 0, 1); },
         {LBN_SETFOCUS, LBN_SELCHANGE}},
        {"CB_SETCURSEL", [&] { return comboBox(CBS_DROPDOWNLIST); }, [](HWND h) { send(h, CB_SETCURSEL, 1); }, {}},
        {"CB_SELECTSTRING",
         [&] { return comboBox(CBS_DROPDOWNLIST); },
         [](HWND h) { send(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), arg("th")); },
         {}},
        {"WM_SETTEXT on a drop-down list",
         [&] { return comboBox(CBS_DROPDOWNLIST); },
         [](HWND h) { SetWindowTextA(h, "two"); },
         {}},
        {"Down in a drop-down list",
         [&] { return comboBox(CBS_DROPDOWNLIST); },
         [](HWND h) { key(h, VK_DOWN); },
         {CBN_SELCHANGE}},
        {"WM_SETTEXT on a simple combo",
         [&] { return comboBox(CBS_SIMPLE); },
         [](HWND h) { SetWindowTextA(h, "x"); },
         {}},
        {"CB_SETCURSEL on a simple combo",
         [&] { return comboBox(CBS_SIMPLE); },
         [](HWND h) { send(h, CB_SETCURSEL, 1); },
         {}},
        {"typing in a simple combo",
         [&] { return comboBox(CBS_SIMPLE); },
         [](HWND h) { type(h, "t"); },
         {CBN_EDITCHANGE, CBN_SELCHANGE}},
        {"Up in a simple combo", [&] { return comboBox(CBS_SIMPLE); }, [](HWND h) { key(h, VK_UP); }, {CBN_SELCHANGE}},
        {"BM_SETCHECK", checkBox, [](HWND h) { send(h, BM_SETCHECK, BST_CHECKED); }, {}},
        {"CheckDlgButton", checkBox, [&](HWND) { CheckDlgButton(parent, 100, BST_CHECKED); }, {}},
        {"BM_CLICK", checkBox, [](HWND h) { send(h, BM_CLICK); }, {BN_CLICKED}},
        {"Space on a check box", checkBox, [](HWND h) { send(h, WM_CHAR, ' '); }, {BN_CLICKED}},
        {"a refused character", [&] { return edit(ES_NUMBER); }, [](HWND h) { type(h, "x"); }, {}},
        {"a character past the limit",
         [&] { return edit(0); },
         [](HWND h) { send(h, EM_LIMITTEXT, 2), type(h, "3"); },
         {EN_MAXTEXT}},
        {"a typed character", [&] { return edit(0); }, [](HWND h) { type(h, "3"); }, {EN_CHANGE}},
        {"WM_SETTEXT on an edit", [&] { return edit(0); }, [](HWND h) { SetWindowTextA(h, "8080"); }, {EN_CHANGE}},
        {"moving the caret",
         [&] { return edit(0); },
         [](HWND h) { key(h, VK_END), key(h, VK_LEFT), send(h, EM_SETSEL, 0, 1); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = c.create();
        // Filling the control and any selection made by the creator must not count as the action's
        // doing.
        forget();
        c.act(h);
        EXPECT_EQ(codes(), c.heard);
        DestroyWindow(h);
        // A click row hears LBN_SETFOCUS only if its control starts without the focus.
        SetFocus(nullptr);
    }
}

}  // namespace
}  // namespace controls_test
