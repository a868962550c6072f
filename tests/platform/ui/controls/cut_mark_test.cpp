// A text wider than its control ends with the cut mark, whatever the kind
// of control, and the whole of a cut selection reaches the hint line.
#include "control_fixture.h"
#include "platform/ui/key_hints.h"

namespace controls_test {
namespace {

class CutMarkTest : public ControlTest {};

constexpr const char* kLong = "alice.longname.one";  // 18 columns, in controls 10 wide

TEST_F(CutMarkTest, EachKindOfControlMarksACutText) {
    struct Case {
        const char* name;
        const char* cls;
        DWORD style;
        int height;
        bool focus;
        int row;          // the desktop row the text is on, the control at (2, 0)
        const char* see;  // that row
    } cases[] = {
        {"label", "STATIC", SS_LEFT, 1, false, 0, "  alice.lon…"},
        {"field", "EDIT", ES_AUTOHSCROLL, 1, false, 0, "  alice.lon…"},
        // Focused, the field follows its caret (at the end) and shows no mark.
        {"focused field", "EDIT", ES_AUTOHSCROLL, 1, true, 0, "  gname.one"},
        {"list box row", "LISTBOX", 0, 3, false, 0, "  alice.lon…"},
        {"focused list box row", "LISTBOX", 0, 3, true, 0, "  alice.lon…"},
        {"drop-down list's row", "COMBOBOX", CBS_DROPDOWNLIST, 1, false, 0, "  alice.l… ▼"},
        {"drop-down's field", "COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL, 1, false, 0, "  alice.l… ▼"},
        {"simple combo's list row", "COMBOBOX", CBS_SIMPLE | CBS_AUTOHSCROLL, 4, false, 1, "  alice.lon…"},
        {"check box", "BUTTON", BS_AUTOCHECKBOX, 1, false, 0, "  [ ] alice…"},
        {"push button", "BUTTON", BS_PUSHBUTTON, 1, false, 0, "  alice.lon…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = make(c.cls, c.style | WS_TABSTOP, {2, 0, 10, c.height},
                      std::string(c.cls) == "EDIT" || std::string(c.cls) == "BUTTON" ? kLong : "");
        if (std::string(c.cls) == "STATIC") SetWindowTextA(h, kLong);
        if (std::string(c.cls) == "LISTBOX")
            send(h, LB_SETCURSEL, static_cast<WPARAM>(send(h, LB_ADDSTRING, 0, arg(kLong))));
        if (std::string(c.cls) == "COMBOBOX")
            send(h, CB_SETCURSEL, static_cast<WPARAM>(send(h, CB_ADDSTRING, 0, arg(kLong))));
        if (c.focus) SetFocus(h);
        if (c.focus && std::string(c.cls) == "EDIT") key(h, VK_END);
        EXPECT_EQ(paint().line(c.row), c.see);
        SetFocus(nullptr);
        DestroyWindow(h);
    }
}

TEST_F(CutMarkTest, TheOpenListMarksACutRowAndATextThatFitsHasNoMark) {
    HWND h = make("COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, {2, 0, 12, 1});
    send(h, CB_ADDSTRING, 0, arg(kLong));
    send(h, CB_ADDSTRING, 0, arg("bob"));
    SetFocus(h);
    key(h, VK_F4);
    const Canvas c = paint();
    EXPECT_EQ(c.line(2), "  │alice.lon…│");
    EXPECT_EQ(c.line(3), "  │bob       │");
}

// The hint line shows the whole of a focused list's selected row where the
// list cuts it, before the keys; nothing where the row shows whole.
TEST_F(CutMarkTest, TheWholeOfACutSelectionGoesToTheHintLine) {
    HWND list = make("LISTBOX", WS_TABSTOP, {2, 0, 10, 3}, "", 101);
    send(list, LB_ADDSTRING, 0, arg("bob"));
    send(list, LB_ADDSTRING, 0, arg(kLong));
    HWND simple = make("COMBOBOX", CBS_SIMPLE | WS_TABSTOP, {20, 0, 10, 4}, "", 102);
    send(simple, CB_ADDSTRING, 0, arg(kLong));
    const auto whole = [](HWND h) { return platform::ui::wholeSelection(platform::ui::windowOf(h)); };
    EXPECT_EQ(whole(list), "") << "nothing selected";
    send(list, LB_SETCURSEL, 0);
    EXPECT_EQ(whole(list), "") << "bob shows whole";
    send(list, LB_SETCURSEL, 1);
    EXPECT_EQ(whole(list), kLong);
    send(simple, CB_SETCURSEL, 0);
    EXPECT_EQ(whole(simple), kLong);
    HWND drop = make("COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, {40, 0, 10, 1}, "", 103);
    send(drop, CB_ADDSTRING, 0, arg("bob"));
    send(drop, CB_ADDSTRING, 0, arg(kLong));
    SetFocus(drop);
    EXPECT_EQ(whole(drop), "") << "nothing selected";
    send(drop, CB_SETCURSEL, 1);
    EXPECT_EQ(whole(drop), kLong) << "closed, its row cut";
    key(drop, VK_F4);
    key(drop, VK_END);
    EXPECT_EQ(whole(drop), kLong) << "the open list's highlighted row";
    key(drop, VK_HOME);
    EXPECT_EQ(whole(drop), "");

    Canvas c(40, 1);
    platform::ui::paintHints(c, 0, "Tab Field  Enter OK  Esc Cancel", "", kLong);
    EXPECT_EQ(c.line(0), " alice.longname.one  Tab Field");
    EXPECT_TRUE(rowLooks(c, 1, 0, 18, Look::Hint));
    platform::ui::paintHints(c, 0, "Tab Field", "", std::string(60, 'x'));
    EXPECT_EQ(c.line(0), " " + std::string(37, 'x') + "…") << "wider than the row, it is marked";
}

}  // namespace
}  // namespace controls_test
