// COMBOBOX: the drop-down list opening, choosing with keys and clicks,
// closing without a choice; the simple kind's field and list; the item
// messages; and where the open list is drawn.
#include <string>

#include "control_fixture.h"

namespace controls_test {
namespace {

// A typical test makes a combo, sets its selection and the focus, forgets what that setup sent,
// gives input, and then compares the selection, the text, the open state, the drawn cells or the
// codes heard.
class ComboBoxTest : public ControlTest {
protected:
    HWND combo(DWORD kind, Rect r = {2, 2, 12, 1}) {
        HWND h = make("COMBOBOX", kind | WS_TABSTOP | WS_VSCROLL, r);
        // Without CBS_SORT the items keep this order: alpha 0, beta 1, gamma 2, delta 3. The
        // expected indexes rest on it; sorted, delta would come before gamma.
        for (const char* t : {"alpha", "beta", "gamma", "delta"}) send(h, CB_ADDSTRING, 0, arg(t));
        return h;
    }
    static int sel(HWND h) { return static_cast<int>(send(h, CB_GETCURSEL)); }
    static bool dropped(HWND h) { return send(h, CB_GETDROPPEDSTATE) != 0; }
};

// One input of a table case. `a` holds the key, the character, the column or the on flag, as the
// kind demands; `b` is used only for a click's row.
struct Step {
    enum Kind { Key, SysKey, Char, Click, Show, Blur } kind;
    int a = 0, b = 0;
};
Step press(int vk) { return {Step::Key, vk}; }
Step sysKey(int vk) { return {Step::SysKey, vk}; }
Step ch(char c) { return {Step::Char, c}; }
// Cells count from the combo's own top left, so an open list below it has its frame on row 1 and
// its items from row 2: y = 5 is item 3, delta.
Step clickAt(int x, int y) { return {Step::Click, x, y}; }
Step show(bool on) { return {Step::Show, on}; }
Step blur() { return {Step::Blur}; }

// A focused drop-down list of alpha, beta, gamma, delta with beta selected;
// each case runs its steps and looks at the selection, whether the list is
// open, and what the parent heard.
TEST_F(ComboBoxTest, DropDownListOpensChoosesAndCloses) {
    // Keys in an open list only move its mark. The choice is made on closing, so CBN_SELCHANGE
    // comes once, after CBN_CLOSEUP, and only if the item differs. F4, Up, F4 opens on beta, moves
    // to alpha and closes with 0 selected.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int sel;
        bool open;
        // Compared whole, so order and repeats count: Home then Up in a closed list gives a single
        // CBN_SELCHANGE, as Home goes from 1 to 0 and Up has nowhere to go.
        std::vector<int> heard;
    } cases[] = {
        {"F4 opens", {press(VK_F4)}, 1, true, {CBN_DROPDOWN}},
        {"Alt+Down opens", {sysKey(VK_DOWN)}, 1, true, {CBN_DROPDOWN}},
        {"keys move in the open list, Enter chooses",
         {press(VK_F4), press(VK_DOWN), press(VK_DOWN), press(VK_RETURN)},
         3,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"Esc closes without a change",
         {press(VK_F4), press(VK_DOWN), press(VK_ESCAPE)},
         1,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"Enter on the selected item changes nothing",
         {press(VK_F4), press(VK_RETURN)},
         1,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"F4 again chooses",
         {press(VK_F4), press(VK_UP), press(VK_F4)},
         0,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"Alt+Up chooses",
         {press(VK_F4), press(VK_END), sysKey(VK_UP)},
         3,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"a typed letter moves in the open list",
         {press(VK_F4), ch('g'), press(VK_RETURN)},
         2,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"Tab closes choosing",
         {press(VK_F4), press(VK_DOWN), press(VK_TAB)},
         2,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"losing the focus closes without a change",
         {press(VK_F4), press(VK_DOWN), blur()},
         1,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_KILLFOCUS}},
        {"closed, Down selects at once", {press(VK_DOWN)}, 2, false, {CBN_SELCHANGE}},
        {"closed, Right is Down", {press(VK_RIGHT)}, 2, false, {CBN_SELCHANGE}},
        {"closed, Up at the top stays", {press(VK_HOME), press(VK_UP)}, 0, false, {CBN_SELCHANGE}},
        {"closed, End", {press(VK_END)}, 3, false, {CBN_SELCHANGE}},
        {"closed, a typed letter", {ch('D')}, 3, false, {CBN_SELCHANGE}},
        {"closed, a letter no item begins with", {ch('x')}, 1, false, {}},
        {"a click on the row opens", {clickAt(3, 0)}, 1, true, {CBN_DROPDOWN}},
        {"a click on an item chooses it",
         {clickAt(3, 0), clickAt(3, 5)},
         3,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"a click on the row again closes",
         {clickAt(3, 0), press(VK_DOWN), clickAt(11, 0)},
         1,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"a click elsewhere closes", {clickAt(3, 0), clickAt(30, 10)}, 1, false, {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"a click left of the list closes", {clickAt(3, 0), clickAt(-1, 3)}, 1, false, {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"a click on the list's frame closes", {clickAt(3, 0), clickAt(0, 3)}, 1, false, {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"CB_SHOWDROPDOWN opens and closes without a choice",
         {show(true), press(VK_DOWN), show(false)},
         1,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = combo(CBS_DROPDOWNLIST);
        send(h, CB_SETCURSEL, 1);
        SetFocus(h);
        // SetFocus has just caused a CBN_SETFOCUS; dropping it here leaves only what the steps
        // themselves cause.
        forget();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Key: key(h, s.a); break;
                case Step::SysKey: send(h, WM_SYSKEYDOWN, static_cast<WPARAM>(s.a)); break;
                case Step::Char: send(h, WM_CHAR, static_cast<WPARAM>(s.a)); break;
                // Sent straight to the combo even where the cell lies outside it, as the mouse
                // capture of an open list would bring it there.
                case Step::Click: click(h, s.a, s.b); break;
                case Step::Show: send(h, CB_SHOWDROPDOWN, static_cast<WPARAM>(s.a)); break;
                case Step::Blur: SetFocus(nullptr); break;
            }
        }
        EXPECT_EQ(sel(h), c.sel);
        EXPECT_EQ(dropped(h), c.open);
        EXPECT_EQ(codes(), c.heard);
        // Open, it holds the mouse and wants Enter and Esc from the dialog manager.
        EXPECT_EQ(platform::ui::capture() == h, c.open);
        EXPECT_EQ((send(h, WM_GETDLGCODE) & DLGC_WANTALLKEYS) != 0, c.open);
        // Open or closed, it asks for arrows and characters; otherwise a dialog would take the
        // arrows to move between controls and the letters as mnemonics.
        EXPECT_EQ(send(h, WM_GETDLGCODE) & (DLGC_WANTARROWS | DLGC_WANTCHARS), DLGC_WANTARROWS | DLGC_WANTCHARS);
        DestroyWindow(h);
    }
    // Some cases end with the list open and destroy the combo like that; no window may be left
    // holding the mouse.
    EXPECT_EQ(platform::ui::capture(), nullptr);
}

// Each kind with beta selected and, where there is a field, the caret after
// "be": Ctrl+Home and Ctrl+End go to the ends of the list (of the open one,
// and Enter chooses there) and notify as any key's choice; plain Home and
// End move a field's caret and leave the list, and where there is no field
// they are the list's.
TEST_F(ComboBoxTest, CtrlHomeAndCtrlEndGoToTheEndsOfEveryKindOfList) {
    // The caret lands after the chosen text, so alpha and delta both give 5, while plain End stops
    // at 4, after "beta", and Home at 0. The drop-down list rows hold a 0 that is not compared.
    struct Case {
        const char* name;
        DWORD kind;
        bool open;
        int vk;
        bool ctrl;
        int sel;
        DWORD caret;  // where there is a field
        std::vector<int> heard;
    } cases[] = {
        {"simple, Ctrl+End", CBS_SIMPLE, false, VK_END, true, 3, 5, {CBN_SELCHANGE}},
        {"simple, Ctrl+Home", CBS_SIMPLE, false, VK_HOME, true, 0, 5, {CBN_SELCHANGE}},
        {"simple, End", CBS_SIMPLE, false, VK_END, false, 1, 4, {}},
        {"simple, Home", CBS_SIMPLE, false, VK_HOME, false, 1, 0, {}},
        {"drop-down, Ctrl+End", CBS_DROPDOWN, false, VK_END, true, 3, 5, {CBN_SELCHANGE}},
        {"drop-down, Ctrl+Home", CBS_DROPDOWN, false, VK_HOME, true, 0, 5, {CBN_SELCHANGE}},
        {"drop-down, End", CBS_DROPDOWN, false, VK_END, false, 1, 4, {}},
        {"drop-down, Home", CBS_DROPDOWN, false, VK_HOME, false, 1, 0, {}},
        {"open drop-down, Ctrl+End", CBS_DROPDOWN, true, VK_END, true, 3, 5, {CBN_CLOSEUP, CBN_SELCHANGE}},
        {"open drop-down, Ctrl+Home", CBS_DROPDOWN, true, VK_HOME, true, 0, 5, {CBN_CLOSEUP, CBN_SELCHANGE}},
        {"drop-down list, Ctrl+End", CBS_DROPDOWNLIST, false, VK_END, true, 3, 0, {CBN_SELCHANGE}},
        {"drop-down list, Ctrl+Home", CBS_DROPDOWNLIST, false, VK_HOME, true, 0, 0, {CBN_SELCHANGE}},
        {"drop-down list, End", CBS_DROPDOWNLIST, false, VK_END, false, 3, 0, {CBN_SELCHANGE}},
        {"drop-down list, Home", CBS_DROPDOWNLIST, false, VK_HOME, false, 0, 0, {CBN_SELCHANGE}},
        {"open drop-down list, Ctrl+End", CBS_DROPDOWNLIST, true, VK_END, true, 3, 0, {CBN_CLOSEUP, CBN_SELCHANGE}},
        {"open drop-down list, Home", CBS_DROPDOWNLIST, true, VK_HOME, false, 0, 0, {CBN_CLOSEUP, CBN_SELCHANGE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = combo(c.kind, c.kind == CBS_SIMPLE ? Rect{2, 2, 12, 5} : Rect{2, 2, 12, 1});
        send(h, CB_SETCURSEL, 1);
        // Start and end are both 2, an empty selection. From the middle of "beta" both Home and
        // End have to move the caret, so a key that did nothing would show.
        send(h, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
        SetFocus(h);
        if (c.open) key(h, VK_F4);
        // Drops CBN_SETFOCUS and, where the list was opened, CBN_DROPDOWN too, which is why the
        // open cases expect CBN_CLOSEUP first.
        forget();
        // Goes through the message pump, since a WM_KEYDOWN sent by key() carries no Ctrl state.
        // It reaches the window with the focus, hence the SetFocus above.
        userKey(c.vk, c.ctrl);
        if (c.open) key(h, VK_RETURN);
        EXPECT_EQ(sel(h), c.sel);
        EXPECT_FALSE(dropped(h));
        if (c.kind != CBS_DROPDOWNLIST) {
            EXPECT_EQ(static_cast<DWORD>(LOWORD(send(h, CB_GETEDITSEL))), c.caret);
            EXPECT_EQ(text(h), c.sel == 1 ? "beta" : c.sel == 0 ? "alpha" : "delta");
        }
        EXPECT_EQ(codes(), c.heard);
        DestroyWindow(h);
    }
}

// 20 items: a page is the rows the list shows, five under the simple
// combo's field, eight in the drop-down's list, open or not; at the ends it
// stops at the first or the last item.
TEST_F(ComboBoxTest, PgUpAndPgDnMoveByTheRowsShown) {
    struct Case {
        const char* name;
        DWORD kind;
        bool open;
        // The target is `from` plus or minus the page, held within 0 to 19. In a simple combo 12 -
        // 5 = 7, and 16 + 5 = 21 stops at 19; in a drop-down 10 - 8 = 2, and 7 - 8 stops at 0.
        int from, vk, sel;
    } cases[] = {
        {"simple, PgDn", CBS_SIMPLE, false, 0, VK_NEXT, 5},
        {"simple, PgUp", CBS_SIMPLE, false, 12, VK_PRIOR, 7},
        {"simple, PgDn to the end", CBS_SIMPLE, false, 16, VK_NEXT, 19},
        {"simple, PgUp to the start", CBS_SIMPLE, false, 4, VK_PRIOR, 0},
        {"drop-down list, PgDn", CBS_DROPDOWNLIST, false, 0, VK_NEXT, 8},
        {"drop-down list, PgUp", CBS_DROPDOWNLIST, false, 19, VK_PRIOR, 11},
        {"drop-down, PgDn", CBS_DROPDOWN, false, 3, VK_NEXT, 11},
        {"open drop-down list, PgDn", CBS_DROPDOWNLIST, true, 0, VK_NEXT, 8},
        {"open drop-down list, PgDn to the end", CBS_DROPDOWNLIST, true, 15, VK_NEXT, 19},
        {"open drop-down, PgUp", CBS_DROPDOWN, true, 10, VK_PRIOR, 2},
        {"open drop-down, PgUp to the start", CBS_DROPDOWN, true, 7, VK_PRIOR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Height 6 is one field row and five list rows, which makes the page 5. Height 1 leaves
        // the drop-down kinds at their default of eight rows.
        HWND h = make("COMBOBOX", c.kind, c.kind == CBS_SIMPLE ? Rect{0, 0, 12, 6} : Rect{0, 0, 12, 1});
        for (int i = 0; i < 20; ++i) send(h, CB_ADDSTRING, 0, arg(("n" + std::to_string(100 + i)).c_str()));
        send(h, CB_SETCURSEL, static_cast<WPARAM>(c.from));
        SetFocus(h);
        if (c.open) key(h, VK_F4);
        forget();
        key(h, c.vk);
        if (c.open) key(h, VK_RETURN);
        EXPECT_EQ(sel(h), c.sel);
        const std::vector<int> heard =
            c.open ? std::vector<int>{CBN_CLOSEUP, CBN_SELCHANGE} : std::vector<int>{CBN_SELCHANGE};
        EXPECT_EQ(codes(), heard);
        DestroyWindow(h);
    }
}

// There is no field to hold a text, so it comes from the selected item and must follow it as items
// shift: beta is 1, an insertion before it makes it 2, and deleting 2 leaves no selection and an
// empty text.
TEST_F(ComboBoxTest, DropDownListTextIsThatOfItsSelectedItem) {
    HWND h = combo(CBS_DROPDOWNLIST);
    EXPECT_EQ(text(h), "");
    send(h, CB_SETCURSEL, 2);
    EXPECT_EQ(text(h), "gamma");
    EXPECT_EQ(SetWindowTextA(h, "BETA"), TRUE);  // an item's text, case ignored
    EXPECT_EQ(sel(h), 1);
    EXPECT_EQ(text(h), "beta");
    EXPECT_EQ(send(h, WM_SETTEXT, 0, arg("zeta")), CB_ERR);
    EXPECT_EQ(text(h), "beta");
    send(h, CB_LIMITTEXT, 2);  // no field to limit: the item's text stays whole
    EXPECT_EQ(text(h), "beta");
    EXPECT_EQ(sel(h), 1);
    send(h, CB_INSERTSTRING, 0, arg("first"));
    EXPECT_EQ(sel(h), 2);
    EXPECT_EQ(text(h), "beta");
    send(h, CB_DELETESTRING, 2);
    EXPECT_EQ(sel(h), CB_ERR);
    EXPECT_EQ(text(h), "");
    EXPECT_TRUE(notes().empty());
}

// The combo is on row 2, the list's frame on rows 3 and 8, the items on rows 4 to 7. The list
// covers columns 2 to 13, and its shadow falls one cell right and down, on column 14 and row 9.
TEST_F(ComboBoxTest, DropDownListDrawsItsRowAndItsOpenListOverWhatLiesBelow) {
    HWND h = combo(CBS_DROPDOWNLIST);
    make("EDIT", ES_AUTOHSCROLL, {2, 4, 12, 1}, "underneath", 101);  // drawn after the combo
    send(h, CB_SETCURSEL, 1);
    Canvas c = paint();
    EXPECT_EQ(c.line(2), "  beta       ▼");
    EXPECT_EQ(c.line(4), "  underneath");
    SetFocus(h);
    c = paint();
    EXPECT_TRUE(rowLooks(c, 2, 2, 12, Look::FieldFocused));
    EXPECT_TRUE(c.at(2, 2).underline);
    key(h, VK_F4);
    key(h, VK_DOWN);
    c = paint();
    // In a frame with a shadow, so that it never runs into what lies beside it.
    EXPECT_EQ(c.line(3), "  ┌──────────┐");
    EXPECT_EQ(c.line(4), "  │alpha     │");
    EXPECT_EQ(c.line(5), "  │beta      │");
    EXPECT_EQ(c.line(6), "  │gamma     │");
    EXPECT_EQ(c.line(7), "  │delta     │");
    EXPECT_EQ(c.line(8), "  └──────────┘");
    // Down moved the mark from beta to gamma, so row 6 is highlighted and beta's row 5 is plain,
    // though beta is still the selection.
    EXPECT_TRUE(rowLooks(c, 3, 6, 10, Look::SelectedFocused));
    EXPECT_TRUE(rowLooks(c, 3, 5, 10, Look::Field));
    EXPECT_TRUE(rowLooks(c, 14, 4, 1, Look::Shadow));
    EXPECT_TRUE(rowLooks(c, 3, 9, 12, Look::Shadow));
    EXPECT_EQ(c.line(2), "  beta       ▼");  // the choice is not made yet
    key(h, VK_ESCAPE);
    EXPECT_EQ(paint().line(4), "  underneath");
}

// Four items and two frame rows need six rows, and below row 18 of a 20-row desktop there is one.
// The list therefore takes rows 12 to 17, ending just above the combo.
TEST_F(ComboBoxTest, TheOpenListGoesAboveWhenThereIsNoRoomBelow) {
    HWND h = combo(CBS_DROPDOWNLIST, {2, 18, 12, 1});
    SetFocus(h);
    key(h, VK_F4);
    Canvas c = paint(60, 20);
    EXPECT_EQ(c.line(12), "  ┌──────────┐");
    EXPECT_EQ(c.line(13), "  │alpha     │");
    EXPECT_EQ(c.line(16), "  │delta     │");
    EXPECT_EQ(c.line(17), "  └──────────┘");
    EXPECT_TRUE(rowLooks(c, 2, 18, 12, Look::FieldFocused)) << "no shadow falls on the combo's own row";
    EXPECT_EQ(c.line(19), "");
    // Row -3 is desktop row 18 - 3 = 15; alpha is on 13, so this is item 2. MAKELPARAM packs -3
    // into 16 bits, so the control has to read the row back as signed.
    click(h, 3, -3);  // on "gamma", above the combo's own row
    EXPECT_EQ(sel(h), 2);
    EXPECT_FALSE(dropped(h));
}

TEST_F(ComboBoxTest, TheOpenListShowsAtMostItsRowsAndScrolls) {
    HWND h = make("COMBOBOX", CBS_DROPDOWNLIST, {0, 0, 10, 1});
    for (int i = 0; i < 20; ++i) send(h, CB_ADDSTRING, 0, arg(("n" + std::to_string(i)).c_str()));
    send(h, CB_SETCURSEL, 15);
    SetFocus(h);
    key(h, VK_F4);
    Canvas c = paint();
    // The list opens with the selection in view: eight rows ending at item 15 start at item 8, so
    // row 2 shows n8 and row 9 shows n15.
    EXPECT_EQ(c.line(9), "│n15    ░│");  // eight rows, the selection the last of them
    EXPECT_EQ(c.line(6), "│n12    █│");
    EXPECT_EQ(c.line(10), "└────────┘");
    EXPECT_EQ(c.line(11), "");
    EXPECT_EQ(c.line(2), "│n8     ░│");
    // The high word is the wheel's turn, one notch up, which moves the list three rows: its top
    // goes from n8 to n5. The click on row 2, the first under the frame, then chooses item 5.
    send(h, WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_EQ(paint().line(2), "│n5     ░│");
    click(h, 2, 2);
    EXPECT_EQ(sel(h), 5);
    // A template height taller than one row gives the list that many rows.
    HWND tall = make("COMBOBOX", CBS_DROPDOWNLIST, {20, 0, 10, 4}, "", 101);
    for (int i = 0; i < 20; ++i) send(tall, CB_ADDSTRING, 0, arg("x"));
    SetFocus(tall);
    key(tall, VK_F4);
    c = paint();
    // substr counts bytes, not cells. That works because the first 20 cells of these rows are
    // blank: the click above closed the first list, whose frame characters take more than one byte
    // each.
    EXPECT_EQ(c.line(2).substr(20), "│x      █│");
    EXPECT_EQ(c.line(4).substr(20), "│x      ░│");
    EXPECT_EQ(c.line(5).substr(20), "└────────┘");
    EXPECT_EQ(c.line(6).size(), 0u);
}

TEST_F(ComboBoxTest, SimpleComboEditsItsFieldAndChoosesFromItsList) {
    HWND h = combo(CBS_SIMPLE | CBS_AUTOHSCROLL, {0, 0, 12, 5});
    SetFocus(h);
    forget();
    type(h, "bx");
    EXPECT_EQ(text(h), "bx");
    EXPECT_EQ(sel(h), CB_ERR);
    key(h, VK_BACK);
    type(h, "eTA");  // each step begins an item, and the last names it
    EXPECT_EQ(sel(h), 1);
    // Six edits give six CBN_EDITCHANGE, each followed by CBN_SELCHANGE only when the selection
    // moved: "b" selects beta, "bx" clears it, Backspace brings beta back. The e, T and A keep
    // beta.
    EXPECT_EQ(codes(),
              (std::vector<int>{CBN_EDITCHANGE, CBN_SELCHANGE, CBN_EDITCHANGE, CBN_SELCHANGE, CBN_EDITCHANGE,
                                CBN_SELCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE}));
    forget();
    key(h, VK_DOWN);
    EXPECT_EQ(sel(h), 2);
    EXPECT_EQ(text(h), "gamma");
    key(h, VK_BACK);  // the caret stands after a chosen text
    EXPECT_EQ(text(h), "gamm");
    EXPECT_EQ(sel(h), 2);
    key(h, VK_HOME);  // the field's, not the list's
    key(h, VK_DELETE);
    EXPECT_EQ(text(h), "amm");
    EXPECT_EQ(sel(h), CB_ERR);
    click(h, 3, 4);  // the fourth row of the list
    EXPECT_EQ(sel(h), 3);
    EXPECT_EQ(text(h), "delta");
    doubleClick(h, 3, 1);
    EXPECT_EQ(sel(h), 0);
    // Down selects; Backspace only edits, as "gamm" still begins gamma; Delete edits and clears
    // the selection; the click selects; the double click selects and then adds CBN_DBLCLK.
    EXPECT_EQ(codes(),
              (std::vector<int>{CBN_SELCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE, CBN_SELCHANGE, CBN_SELCHANGE,
                                CBN_SELCHANGE, CBN_DBLCLK}));
    EXPECT_EQ(send(h, WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
    key(h, VK_F4);  // a simple combo has nothing to open
    EXPECT_FALSE(dropped(h));
}

// Height 4 leaves three rows for four items, so the list gets a scroll bar in column 11. That is
// why only 11 cells of the selected row carry its look, and it is the unfocused look because the
// field has the focus.
TEST_F(ComboBoxTest, SimpleComboDrawsItsFieldOverItsList) {
    HWND h = combo(CBS_SIMPLE, {0, 0, 12, 4});
    send(h, CB_SETCURSEL, 1);
    SetFocus(h);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "beta");
    EXPECT_EQ(c.line(1), "alpha      █");
    EXPECT_EQ(c.line(2), "beta       ░");
    EXPECT_TRUE(rowLooks(c, 0, 0, 12, Look::FieldFocused));
    EXPECT_TRUE(rowLooks(c, 0, 2, 11, Look::Selected));
    EXPECT_EQ(c.caret().y, 0);
    EXPECT_EQ(c.caret().x, 0);  // set by the program: the caret at the start
}

TEST_F(ComboBoxTest, FieldMessagesOfTheEditingKinds) {
    for (DWORD kind : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}}) {
        SCOPED_TRACE(kind);
        HWND h = combo(kind | CBS_AUTOHSCROLL, {0, 0, 12, 4});
        forget();
        send(h, CB_SETCURSEL, 2);
        EXPECT_EQ(text(h), "gamma");
        EXPECT_TRUE(SetWindowTextA(h, "DELTA"));
        EXPECT_EQ(sel(h), 3);  // the text names an item
        SetWindowTextA(h, "my own");
        EXPECT_EQ(sel(h), CB_ERR);
        EXPECT_EQ(text(h), "my own");
        // An index of -1 clears the selection and empties the field; the result is CB_ERR even
        // though the message did its work.
        EXPECT_EQ(send(h, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
        EXPECT_EQ(text(h), "");
        EXPECT_TRUE(notes().empty());
        send(h, CB_LIMITTEXT, 3);
        type(h, "abcd");
        EXPECT_EQ(text(h), "abc");
        // A set text, or one there before a lower limit, is cut to it too,
        // and then names no item; neither is the user's, so neither notifies.
        forget();
        SetWindowTextA(h, "DELTA");
        EXPECT_EQ(text(h), "DEL");
        EXPECT_EQ(sel(h), CB_ERR);
        send(h, CB_LIMITTEXT, 0);
        SetWindowTextA(h, "DELTA");
        EXPECT_EQ(sel(h), 3);
        // Unlike typing in a simple combo, where "gamm" keeps gamma selected, a text cut by the
        // limit must match a whole item: "DELT" begins delta but selects nothing.
        send(h, CB_LIMITTEXT, 4);
        EXPECT_EQ(text(h), "DELT");
        EXPECT_EQ(sel(h), CB_ERR);
        EXPECT_TRUE(notes().empty());
        send(h, CB_RESETCONTENT);
        EXPECT_EQ(text(h), "");
        EXPECT_EQ(send(h, CB_GETCOUNT), 0);
        DestroyWindow(h);
    }
}

TEST_F(ComboBoxTest, DropDownWithAFieldOpensFromItsMarkAndChoosesIntoTheField) {
    HWND h = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    click(h, 4, 0);  // on the field: the caret, not the list
    EXPECT_FALSE(dropped(h));
    type(h, "x");
    EXPECT_EQ(text(h), "x");
    click(h, 11, 0);  // the mark
    EXPECT_TRUE(dropped(h));
    click(h, 2, 4);
    EXPECT_EQ(text(h), "gamma");
    // The first click brought the focus, as nothing set it before. Typing "x" sends only
    // CBN_EDITCHANGE: nothing was selected and no item begins with x, so the selection did not
    // change.
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SETFOCUS, CBN_EDITCHANGE, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(paint().line(2), "  gamma      ▼");
}

TEST_F(ComboBoxTest, ItemMessagesAndTheirErrors) {
    HWND h = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, {0, 0, 10, 1});
    EXPECT_EQ(send(h, CB_ADDSTRING, 0, arg("mod_ssl")), 0);
    EXPECT_EQ(send(h, CB_ADDSTRING, 0, arg("MOD_AUTH")), 0);
    // Texts equal but for case go after the one already there: MOD_AUTH took 0 before mod_ssl, and
    // mod_auth takes 1. The order from here on is MOD_AUTH, mod_auth, mod_ssl.
    EXPECT_EQ(send(h, CB_ADDSTRING, 0, arg("mod_auth")), 1);
    EXPECT_EQ(send(h, CB_SETITEMDATA, 1, 1234), CB_OKAY);
    EXPECT_EQ(send(h, CB_GETITEMDATA, 1), 1234);
    // The search starts after the given index, so from 0 it finds 1, not the equal item at 0.
    EXPECT_EQ(send(h, CB_FINDSTRINGEXACT, 0, arg("mod_AUTH")), 1);
    // From 1 it tries mod_ssl, wraps round to the top and finds MOD_AUTH at 0.
    EXPECT_EQ(send(h, CB_FINDSTRING, 1, arg("mod_a")), 0);
    EXPECT_EQ(send(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), arg("MOD_S")), 2);
    EXPECT_EQ(text(h), "mod_ssl");
    char buf[16];
    EXPECT_EQ(send(h, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buf)), 7);
    EXPECT_STREQ(buf, "mod_ssl");
    EXPECT_EQ(send(h, CB_GETLBTEXTLEN, 0), 8);
    // Three items make 3 the first bad index for reading and deleting, but an insertion at 3 would
    // append, so that one takes 4. "mod" begins all three items and is the whole text of none, so
    // the exact search fails.
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    } errors[] = {
        {CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buf)},
        {CB_GETLBTEXTLEN, 3, 0},
        {CB_DELETESTRING, 3, 0},
        {CB_INSERTSTRING, 4, arg("x")},
        {CB_GETITEMDATA, static_cast<WPARAM>(-1), 0},
        {CB_SETITEMDATA, 5, 0},
        {CB_FINDSTRING, static_cast<WPARAM>(-1), arg("x")},
        {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("mod")},
        {CB_SELECTSTRING, static_cast<WPARAM>(-1), arg("x")},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.msg);
        EXPECT_EQ(send(h, c.msg, c.wp, c.lp), CB_ERR);
    }
    EXPECT_EQ(sel(h), 2);                         // a failed search leaves the selection
    EXPECT_EQ(send(h, CB_SETCURSEL, 3), CB_ERR);  // a bad index clears it
    EXPECT_EQ(sel(h), CB_ERR);
    EXPECT_EQ(text(h), "");
    // The result is the count left after the deletion: 2 shows that the failed calls above neither
    // added nor removed an item.
    EXPECT_EQ(send(h, CB_DELETESTRING, 0), 2);
    EXPECT_TRUE(notes().empty());
}

TEST_F(ComboBoxTest, FocusNotifications) {
    HWND h = combo(CBS_DROPDOWNLIST);
    SetFocus(h);
    SetFocus(nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, AHundredThousandItemsInTheOpenList) {
    HWND h = make("COMBOBOX", CBS_DROPDOWNLIST, {0, 0, 12, 1});
    const int n = 100000;
    for (int i = 0; i < n; ++i) send(h, CB_ADDSTRING, 0, arg(("host" + std::to_string(i)).c_str()));
    SetFocus(h);
    key(h, VK_F4);
    // The last item is 99999, and eight rows ending there start at 99992.
    key(h, VK_END);
    Canvas c = paint();
    EXPECT_EQ(c.line(9), "│host99999█│");
    EXPECT_EQ(c.line(2), "│host99992░│");
    // One page up is 99999 - 8 = 99991, which is n - 9.
    key(h, VK_PRIOR);
    key(h, VK_RETURN);
    EXPECT_EQ(sel(h), n - 9);
    EXPECT_EQ(text(h), "host99991");
}

}  // namespace
}  // namespace controls_test
