// BUTTON: clicks of each kind, check states, radio groups, the default
// mark, and how each kind draws with and without the focus.
#include "control_fixture.h"

namespace controls_test {
namespace {

// The tests make controls under the fixture's parent, send them messages and read back what was
// notified, the check state or the painted cells. Notes pile up within a test, so a loop over
// cases calls forget() once its control is set up, and destroys the control at the end so that the
// next one has the same cells to itself.
class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, PushButtonsClickOnSpaceMouseAndBmClick) {
    HWND ok = make("BUTTON", BS_DEFPUSHBUTTON, {0, 0, 8, 1}, "OK", IDOK);
    send(ok, WM_CHAR, ' ');
    click(ok, 3, 0);
    doubleClick(ok, 3, 0);
    send(ok, BM_CLICK);
    send(ok, WM_CHAR, 'x');
    send(ok, WM_CHAR, '\r');  // Enter is the dialog manager's
    // One click each for the space, the mouse click, the double click and BM_CLICK, in that order;
    // the 'x' and the Enter add nothing.
    EXPECT_EQ(codes(IDOK), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED, BN_CLICKED}));
    EXPECT_EQ(GetFocus(), ok);  // the click gave it the focus first
    // A push button has no check state to change, however often it is clicked.
    EXPECT_EQ(send(ok, BM_GETCHECK), BST_UNCHECKED);
}

// The press holds the mouse and pushes the button in while the pointer is
// on it; only a release on it clicks, of every kind.
TEST_F(ButtonTest, TheReleaseOnTheButtonClicksAndOneOffItDoesNothing) {
    const DWORD types[] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON};
    for (DWORD type : types) {
        for (bool onIt : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (onIt ? " released on it" : " released off it"));
            HWND h = make("BUTTON", type, {0, 0, 8, 1}, "OK");
            forget();
            send(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 0));
            EXPECT_EQ(platform::ui::capture(), h);
            EXPECT_TRUE(notes().empty()) << "clicked on the press";
            send(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-2, 5));  // off it, above and left
            // The button is 8 cells wide, so x = 7 is its last cell and x = 8 the first one past
            // it. The pointer has been off the button in between, and the click must still come:
            // what counts is where the release falls, not the way there.
            send(h, WM_LBUTTONUP, 0, onIt ? MAKELPARAM(7, 0) : MAKELPARAM(8, 0));
            EXPECT_EQ(platform::ui::capture(), nullptr);
            EXPECT_EQ(codes(), onIt ? std::vector<int>{BN_CLICKED} : std::vector<int>{});
            // Each control is made anew and starts unchecked, so one click leaves an auto check
            // box or radio button checked, while a push button stays as it was.
            const bool changes = type != BS_PUSHBUTTON && onIt;
            EXPECT_EQ(send(h, BM_GETCHECK), changes ? BST_CHECKED : BST_UNCHECKED);
            DestroyWindow(h);
        }
    }
}

TEST_F(ButtonTest, AHeldButtonLooksPushedInOnlyWhileThePointerIsOnIt) {
    HWND ok = make("BUTTON", BS_DEFPUSHBUTTON, {0, 0, 8, 1}, "OK", IDOK);
    HWND box = make("BUTTON", BS_AUTOCHECKBOX, {0, 1, 8, 1}, "Log", 2);
    send(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 0));
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "[   OK ]");  // sunken, the label a cell to the right
    EXPECT_TRUE(rowLooks(c, 0, 0, 8, Look::Sunken));
    // One row below the button, over the check box. The position is still given relative to the
    // button, as it holds the mouse, and the button must come out again without giving up the
    // press: moving back to (6, 0) pushes it in once more.
    send(ok, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
    c = paint();
    EXPECT_EQ(c.line(0), "[  OK  ]");
    EXPECT_TRUE(rowLooks(c, 0, 0, 8, Look::ButtonFocused));
    send(ok, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 0));
    EXPECT_TRUE(rowLooks(paint(), 0, 0, 8, Look::Sunken));
    send(ok, WM_LBUTTONUP, 0, MAKELPARAM(6, 0));
    EXPECT_TRUE(rowLooks(paint(), 0, 0, 8, Look::ButtonFocused));
    // A check box: its mark sunken while held.
    send(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    // Only the three cells of the mark, "[ ]", are looked at; the label is not part of what sinks.
    EXPECT_TRUE(rowLooks(paint(), 0, 1, 3, Look::Sunken));
    send(box, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    EXPECT_TRUE(rowLooks(paint(), 0, 1, 3, Look::Text));
    // Picked by id, so the click of the check box, which sends its own note, does not count here.
    EXPECT_EQ(codes(IDOK), std::vector<int>{BN_CLICKED});
}

// Through the pump: the release goes to the button that took the press,
// wherever it is, and a press that loses the focus is given up.
TEST_F(ButtonTest, APressOnOneButtonAndAReleaseOnAnotherClickNeither) {
    HWND a = make("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, {0, 0, 8, 1}, "A", 1);
    HWND b = make("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, {10, 0, 8, 1}, "B", 2);
    run({[](Script& s) {
        // The script's positions are the parent's: x = 2 is on A (cells 0 to 7) and x = 12 on B
        // (cells 10 to 17). Those given to send() further down are relative to the control itself.
        s.pressAt(2, 0);
        s.moveTo(12, 0);
        s.releaseAt(12, 0);
    }});
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(GetFocus(), a);
    send(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 0));
    // Losing the focus must let go of the mouse at once, not at the release. The release after it
    // falls on A's own cells and would click if A still thought itself pressed.
    SetFocus(b);
    EXPECT_EQ(platform::ui::capture(), nullptr);
    send(a, WM_LBUTTONUP, 0, MAKELPARAM(1, 0));
    EXPECT_TRUE(notes().empty());
    // A press given up must leave nothing behind that would swallow or double the next ordinary
    // click.
    run({[](Script& s) { s.clickAt(12, 0); }});
    EXPECT_EQ(codes(2), std::vector<int>{BN_CLICKED});
    // A release that never came: the next press, elsewhere, lets go.
    send(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 0));
    // x = 12 is past A's 8 cells, so this press is not on the button that holds the mouse. It ends
    // the old hold and does not begin a new one.
    send(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 0));
    EXPECT_EQ(platform::ui::capture(), nullptr);
    // Hidden while held (its page left by a key): the release does nothing.
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 0));
    ShowWindow(b, SW_HIDE);
    send(b, WM_LBUTTONUP, 0, MAKELPARAM(1, 0));
    // Still the single click from the script above: the release on the hidden button has added
    // none.
    EXPECT_EQ(codes(2), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, DisabledButtonsAndGroupBoxesDoNothing) {
    HWND off = make("BUTTON", BS_PUSHBUTTON | WS_DISABLED, {0, 0, 8, 1}, "Off", 1);
    HWND box = make("BUTTON", BS_AUTOCHECKBOX | WS_DISABLED, {0, 1, 8, 1}, "Box", 2);
    // Not disabled, unlike the other two: a group box takes no clicks and no focus by its kind
    // alone.
    HWND group = make("BUTTON", BS_GROUPBOX, {0, 2, 20, 4}, "Group", 3);
    for (HWND h : {off, box, group}) {
        send(h, WM_CHAR, ' ');
        click(h, 1, 0);
        send(h, BM_CLICK);
    }
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(platform::ui::capture(), nullptr);
    EXPECT_EQ(send(box, BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(ButtonTest, DialogCodesByKind) {
    struct Case {
        DWORD type;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTO3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HWND h = make("BUTTON", c.type, {0, 0, 8, 1}, "x");
        // Compared whole, so a bit too many fails as well as one missing. The dialog manager goes
        // by these codes: they tell it which button can carry the default mark and which ones are
        // radio buttons.
        EXPECT_EQ(send(h, WM_GETDLGCODE), c.code);
        DestroyWindow(h);
    }
}

// The kinds that are not auto keep their state but still send BN_CLICKED, which leaves the change
// to the owner. The three-state box goes round: unchecked, checked, indeterminate, unchecked.
TEST_F(ButtonTest, CheckBoxesChangeThemselvesOnlyWhenAuto) {
    enum Action { Space, Click, BmClick };
    struct Case {
        DWORD type;
        UINT before;
        Action action;
        UINT after;
    } cases[] = {
        {BS_AUTOCHECKBOX, BST_UNCHECKED, Space, BST_CHECKED},
        {BS_AUTOCHECKBOX, BST_CHECKED, Click, BST_UNCHECKED},
        {BS_AUTOCHECKBOX, BST_UNCHECKED, BmClick, BST_CHECKED},
        {BS_CHECKBOX, BST_UNCHECKED, Space, BST_UNCHECKED},
        {BS_CHECKBOX, BST_CHECKED, Click, BST_CHECKED},
        {BS_AUTO3STATE, BST_UNCHECKED, Space, BST_CHECKED},
        {BS_AUTO3STATE, BST_CHECKED, Space, BST_INDETERMINATE},
        {BS_AUTO3STATE, BST_INDETERMINATE, Space, BST_UNCHECKED},
        {BS_RADIOBUTTON, BST_UNCHECKED, Click, BST_UNCHECKED},
        {BS_AUTORADIOBUTTON, BST_CHECKED, Space, BST_CHECKED},  // clicking a checked one keeps it checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.before << " by " << c.action);
        HWND h = make("BUTTON", c.type, {0, 0, 12, 1}, "Log");
        send(h, BM_SETCHECK, c.before);
        // An ASSERT, because a starting state that was not taken would make the state after the
        // click prove nothing.
        ASSERT_EQ(send(h, BM_GETCHECK), static_cast<LRESULT>(c.before));
        forget();
        if (c.action == Space) send(h, WM_CHAR, ' ');
        if (c.action == Click) click(h, 0, 0);
        if (c.action == BmClick) send(h, BM_CLICK);
        EXPECT_EQ(send(h, BM_GETCHECK), static_cast<LRESULT>(c.after));
        EXPECT_EQ(codes(), std::vector<int>{BN_CLICKED});
        DestroyWindow(h);
    }
}

TEST_F(ButtonTest, SetCheckTakesOnlyTheStatesAKindHas) {
    HWND two = make("BUTTON", BS_AUTOCHECKBOX, {0, 0, 8, 1}, "a", 1);
    HWND three = make("BUTTON", BS_3STATE, {0, 1, 8, 1}, "b", 2);
    HWND push = make("BUTTON", BS_PUSHBUTTON, {0, 2, 8, 1}, "c", 3);
    send(two, BM_SETCHECK, BST_INDETERMINATE);
    send(three, BM_SETCHECK, BST_INDETERMINATE);
    send(push, BM_SETCHECK, BST_CHECKED);
    // A two-state box has no third state, so BST_INDETERMINATE turns into checked; the three-state
    // box keeps it, and a push button takes no state at all.
    EXPECT_EQ(send(two, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(three, BM_GETCHECK), BST_INDETERMINATE);
    EXPECT_EQ(send(push, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent, 2), static_cast<UINT>(BST_INDETERMINATE));
}

// Two groups of radio buttons, a label inside the first: a click checks its
// button and clears only the radio buttons of its own group.
TEST_F(ButtonTest, AutoRadioButtonsClearTheRestOfTheirGroup) {
    HWND a1 = make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {0, 0, 10, 1}, "a1", 11);
    HWND a2 = make("BUTTON", BS_AUTORADIOBUTTON, {0, 1, 10, 1}, "a2", 12);
    make("STATIC", SS_LEFT, {0, 2, 10, 1}, "note", 13);
    HWND a3 = make("BUTTON", BS_RADIOBUTTON, {0, 3, 10, 1}, "a3", 14);  // not auto, still one of the group
    HWND b1 = make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, {0, 4, 10, 1}, "b1", 21);
    HWND b2 = make("BUTTON", BS_AUTORADIOBUTTON, {0, 5, 10, 1}, "b2", 22);
    // Two of the first group are checked at once, a1 and a3: BM_SETCHECK sets its own button only
    // and neither clears the group nor notifies. The click on a2 then has one to clear on either
    // side of it.
    send(a1, BM_SETCHECK, BST_CHECKED);
    send(a3, BM_SETCHECK, BST_CHECKED);
    send(b1, BM_SETCHECK, BST_CHECKED);
    EXPECT_TRUE(notes().empty());

    click(a2, 0, 0);
    EXPECT_EQ(send(a1, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(a2, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(a3, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(b1, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(codes(12), std::vector<int>{BN_CLICKED});
    // Clearing the others is silent: only the button clicked sends a note.
    EXPECT_EQ(notes().size(), 1u);

    // The last of a group: the group runs up to the end of the siblings.
    send(b2, BM_CLICK);
    EXPECT_EQ(send(b1, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(b2, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(a2, BM_GETCHECK), BST_CHECKED);
    // The first of a group clears the others after it.
    send(a1, WM_CHAR, ' ');
    EXPECT_EQ(send(a1, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(send(a2, BM_GETCHECK), BST_UNCHECKED);
}

// With no WS_GROUP anywhere, the search for the group's start has no mark to stop at and ends at
// the first sibling.
TEST_F(ButtonTest, RadioButtonsWithoutAnyGroupMarkFormOneGroup) {
    HWND r1 = make("BUTTON", BS_AUTORADIOBUTTON, {0, 0, 10, 1}, "r1", 1);
    HWND r2 = make("BUTTON", BS_AUTORADIOBUTTON, {0, 1, 10, 1}, "r2", 2);
    send(r1, BM_CLICK);
    send(r2, BM_CLICK);
    EXPECT_EQ(send(r1, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(send(r2, BM_GETCHECK), BST_CHECKED);
}

// The focus marks win over the default marks: a focused default button shows brackets, not angles.
// The '&' of the label is not drawn.
TEST_F(ButtonTest, PushButtonsShowFocusAndDefaultWithMarks) {
    struct Case {
        DWORD type;
        bool focused, disabled;
        const char* row;
        Look look;
    } cases[] = {
        {BS_PUSHBUTTON, false, false, "   OK", Look::Button},
        {BS_PUSHBUTTON, true, false, "[  OK  ]", Look::ButtonFocused},
        {BS_DEFPUSHBUTTON, false, false, "<  OK  >", Look::ButtonDefault},
        {BS_DEFPUSHBUTTON, true, false, "[  OK  ]", Look::ButtonFocused},
        {BS_PUSHBUTTON, false, true, "   OK", Look::Disabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        HWND h = make("BUTTON", c.type | (c.disabled ? WS_DISABLED : 0), {0, 0, 8, 1}, "&OK");
        if (c.focused) SetFocus(h);
        Canvas canvas = paint();
        EXPECT_EQ(canvas.line(0), c.row);
        // All 8 cells must have the look, also the blank ones to the right of "   OK", which
        // line() leaves out of its text.
        EXPECT_TRUE(rowLooks(canvas, 0, 0, 8, c.look));
        DestroyWindow(h);
    }
}

TEST_F(ButtonTest, SetStyleMovesTheDefaultMarkAndKeepsTheOtherBits) {
    HWND h = make("BUTTON", BS_DEFPUSHBUTTON | BS_NOTIFY, {0, 0, 8, 1}, "OK");
    send(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(send(h, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(paint().line(0), "   OK");
    // The kind shares the style word with flags such as BS_NOTIFY, so BM_SETSTYLE must replace the
    // kind alone. The focus notes at the end show that the flag still works, not only that its bit
    // is there.
    EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & BS_NOTIFY);
    send(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(paint().line(0), "<  OK  >");
    // BS_NOTIFY: the focus is told too.
    SetFocus(h);
    SetFocus(nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{BN_SETFOCUS, BN_KILLFOCUS}));
}

TEST_F(ButtonTest, CheckRadioAndGroupBoxDrawings) {
    HWND box = make("BUTTON", BS_AUTOCHECKBOX, {0, 0, 12, 1}, "&Logging", 1);
    HWND radio = make("BUTTON", BS_AUTORADIOBUTTON, {0, 1, 12, 1}, "Yes", 2);
    make("BUTTON", BS_AUTORADIOBUTTON, {0, 2, 12, 1}, "No", 3);
    make("BUTTON", BS_3STATE, {0, 3, 12, 1}, "Maybe", 4);
    // BS_LEFTTEXT puts the mark in the last three of the 12 cells, 9 to 11, with the label
    // starting at cell 0.
    make("BUTTON", BS_CHECKBOX | BS_LEFTTEXT, {0, 4, 12, 1}, "Left", 5);
    make("BUTTON", BS_GROUPBOX, {20, 0, 14, 4}, "Server", 6);
    // Of the 8 cells the mark and its blank take 4, which leaves 4 for the label: three letters
    // and the ellipsis.
    make("BUTTON", BS_AUTOCHECKBOX, {0, 5, 8, 1}, "Very long label", 7);
    send(box, BM_SETCHECK, BST_CHECKED);
    send(radio, BM_SETCHECK, BST_CHECKED);
    CheckDlgButton(parent, 4, BST_INDETERMINATE);
    SetFocus(radio);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "[x] Logging         ┌ Server ────┐");
    EXPECT_EQ(c.line(1), "(*) Yes             │            │");
    EXPECT_EQ(c.line(2), "( ) No              │            │");
    EXPECT_EQ(c.line(3), "[-] Maybe           └────────────┘");
    EXPECT_EQ(c.line(4), "Left     [ ]");
    EXPECT_EQ(c.line(5), "[ ] Ver…");  // cut, and marked so
    // The focus shows without colours: the label of the focused one is underlined.
    EXPECT_TRUE(c.at(4, 1).underline);
    // Column 4 is the first cell of the label, after "(*) ". The rows above and below are checked
    // as well, so that an underline on more than the focused control would show.
    EXPECT_EQ(c.at(4, 1).look, Look::ButtonFocused);
    EXPECT_FALSE(c.at(4, 0).underline);
    EXPECT_FALSE(c.at(4, 2).underline);
}

}  // namespace
}  // namespace controls_test
