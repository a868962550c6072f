// LISTBOX: the item messages and their errors, the selection keys, clicks,
// the wheel, drawing only the rows in view, and a list of 100,000 items.
#include <cstdio>
#include <string>

#include "control_fixture.h"

namespace controls_test {
namespace {

// Each test makes its own list, drives it with messages or simulated input, then reads back the
// selection, the top index and the notifications its parent got.
class ListBoxTest : public ControlTest {
protected:
    HWND list(DWORD style = LBS_NOTIFY, Rect r = {0, 0, 12, 5}) { return make("LISTBOX", style | WS_TABSTOP, r); }
    // Items are named by their index, so a drawn row such as "item 3" tells its place. Each string
    // is a temporary that lives only until send returns, so the list has to keep its own copy.
    static void fill(HWND h, int n) {
        for (int i = 0; i < n; ++i) send(h, LB_ADDSTRING, 0, arg(("item " + std::to_string(i)).c_str()));
    }
    // The length asked first leaves out the terminator, hence one more byte for it, cut off again
    // by the resize. The index must be valid: an LB_ERR answer would become a huge size.
    static std::string item(HWND h, int i) {
        std::string out(static_cast<size_t>(send(h, LB_GETTEXTLEN, static_cast<WPARAM>(i))) + 1, '\0');
        LRESULT n = send(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(out.data()));
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

TEST_F(ListBoxTest, ItemMessagesAndTheirResults) {
    HWND h = list(LBS_NOTIFY | LBS_SORT);
    EXPECT_EQ(send(h, LB_ADDSTRING, 0, arg("nginx")), 0);
    EXPECT_EQ(send(h, LB_ADDSTRING, 0, arg("Apache")), 0);
    EXPECT_EQ(send(h, LB_ADDSTRING, 0, arg("apache")), 1);
    // The list now runs "zz first", "Apache", "apache", "nginx", which is no longer in order.
    EXPECT_EQ(send(h, LB_INSERTSTRING, 0, arg("zz first")), 0);  // inserting does not sort
    EXPECT_EQ(send(h, LB_INSERTSTRING, static_cast<WPARAM>(-1), arg("last")), 4);
    EXPECT_EQ(send(h, LB_GETCOUNT), 5);
    EXPECT_EQ(item(h, 2), "apache");
    EXPECT_EQ(send(h, LB_GETTEXTLEN, 0), 8);
    EXPECT_EQ(send(h, LB_SETITEMDATA, 3, -42), LB_OKAY);
    EXPECT_EQ(send(h, LB_GETITEMDATA, 3), -42);
    // With "zz first" out of order at 0, a search by halving would miss these items. A find starts
    // after the index given, so -1 starts at item 0, while 1 passes over "Apache" and gives 2.
    EXPECT_EQ(send(h, LB_FINDSTRING, static_cast<WPARAM>(-1), arg("APA")), 1);
    EXPECT_EQ(send(h, LB_FINDSTRING, 1, arg("apa")), 2);
    EXPECT_EQ(send(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("LAST")), 4);
    // The answer is the number of items left, 4 of 5, not the index deleted.
    EXPECT_EQ(send(h, LB_DELETESTRING, 0), 4);
    EXPECT_EQ(item(h, 0), "Apache");
    EXPECT_EQ(send(h, LB_RESETCONTENT), 0);
    EXPECT_EQ(send(h, LB_GETCOUNT), 0);
    EXPECT_TRUE(notes().empty());
}

TEST_F(ListBoxTest, BadIndexesAndMissesAnswerLbErr) {
    HWND h = list();
    fill(h, 3);
    // Filled beforehand so that a failing LB_GETTEXT that still wrote something would show.
    char buf[32] = "untouched";
    // With three items, 3 is the first index past the end. LB_INSERTSTRING is given 4 instead,
    // since 3 would append. "item" begins every item but equals none, so only the exact find must
    // miss it.
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    } cases[] = {
        {LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)},
        {LB_GETTEXT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buf)},
        {LB_GETTEXTLEN, 3, 0},
        {LB_DELETESTRING, 3, 0},
        {LB_DELETESTRING, static_cast<WPARAM>(-1), 0},
        {LB_INSERTSTRING, 4, arg("x")},
        {LB_GETITEMDATA, 7, 0},
        {LB_SETITEMDATA, 3, 1},
        {LB_SETTOPINDEX, 3, 0},
        {LB_FINDSTRING, static_cast<WPARAM>(-1), arg("nothing")},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("item")},
        {LB_SELECTSTRING, static_cast<WPARAM>(-1), arg("x")},
        {LB_SETCURSEL, 3, 0},
    };
    // All cases share one list, so none may change it; the count after the loop would show an
    // insertion or a deletion that went through.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.msg << " wParam " << std::dec
                                        << static_cast<long long>(c.wp));
        EXPECT_EQ(send(h, c.msg, c.wp, c.lp), LB_ERR);
    }
    EXPECT_STREQ(buf, "untouched");
    EXPECT_EQ(send(h, LB_GETCOUNT), 3);
}

TEST_F(ListBoxTest, TheSelectionStaysOnItsItemAsItemsComeAndGo) {
    HWND h = list(LBS_SORT);
    for (const char* t : {"b", "d", "f"}) send(h, LB_ADDSTRING, 0, arg(t));
    send(h, LB_SETCURSEL, 1);            // "d"
    send(h, LB_ADDSTRING, 0, arg("a"));  // before it
    EXPECT_EQ(send(h, LB_GETCURSEL), 2);
    send(h, LB_ADDSTRING, 0, arg("e"));     // after it
    // The list goes from a b d e f to a b c d e f, and the selected "d" from 2 to 3.
    send(h, LB_INSERTSTRING, 2, arg("c"));  // just at its place: it moves down
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    send(h, LB_DELETESTRING, 0);
    EXPECT_EQ(send(h, LB_GETCURSEL), 2);
    // The list b c d e f loses "d". The selection is cleared and does not pass to "e", which takes
    // over index 2.
    send(h, LB_DELETESTRING, 2);  // the selected one
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), arg("E")), 2);
    EXPECT_EQ(send(h, LB_GETCURSEL), 2);
    EXPECT_EQ(send(h, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);  // clears, as the platform answers it
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
}

// 20 items, 5 rows: where each key takes the selection and the view. A
// page is the rows shown; Home and End go to the ends with Ctrl or without.
TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView) {
    // The view scrolls no further than it must: from top 0, Down to item 5 gives top 1, as rows 1
    // to 5 then show. Page Up from 14 to 9 makes 9 the first row. With nothing selected, every
    // movement key but End selects item 0. The top never passes 15, that is 20 items less 5 rows.
    struct Case {
        int sel, top;  // before
        int vk;
        int newSel, newTop;
        bool ctrl = false;
    } cases[] = {
        {-1, 0, VK_DOWN, 0, 0},       {-1, 0, VK_UP, 0, 0},         {-1, 0, VK_END, 19, 15},
        {-1, 0, VK_NEXT, 0, 0},       {-1, 0, VK_PRIOR, 0, 0},      {0, 0, VK_UP, 0, 0},
        {0, 0, VK_DOWN, 1, 0},        {4, 0, VK_DOWN, 5, 1},        {5, 1, VK_UP, 4, 1},
        {1, 1, VK_UP, 0, 0},          {0, 0, VK_NEXT, 5, 1},        {4, 0, VK_NEXT, 9, 5},
        {9, 5, VK_NEXT, 14, 10},      {14, 10, VK_PRIOR, 9, 9},     {15, 15, VK_NEXT, 19, 15},
        {19, 15, VK_NEXT, 19, 15},    {19, 15, VK_PRIOR, 14, 14},   {4, 0, VK_PRIOR, 0, 0},
        {0, 0, VK_PRIOR, 0, 0},       {10, 8, VK_HOME, 0, 0},       {3, 0, VK_END, 19, 15},
        {10, 8, VK_HOME, 0, 0, true}, {3, 0, VK_END, 19, 15, true}, {-1, 0, VK_END, 19, 15, true},
        {19, 15, VK_DOWN, 19, 15},    {7, 3, VK_LEFT, 7, 3},        {7, 3, VK_RETURN, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sel " << c.sel << " top " << c.top << (c.ctrl ? " Ctrl+" : " ") << "key 0x"
                                        << std::hex << c.vk);
        HWND h = list();
        fill(h, 20);
        // Selecting may scroll the item into view, so the top index is set afterwards to have the
        // last word: item 10 alone would not bring the view to 8.
        send(h, LB_SETCURSEL, static_cast<WPARAM>(c.sel));
        send(h, LB_SETTOPINDEX, static_cast<WPARAM>(c.top));
        ASSERT_EQ(send(h, LB_GETTOPINDEX), c.top);
        SetFocus(h);
        // Drops the note of the focus just gained, leaving only what the key causes.
        forget();
        userKey(c.vk, c.ctrl);
        EXPECT_EQ(send(h, LB_GETCURSEL), c.newSel);
        EXPECT_EQ(send(h, LB_GETTOPINDEX), c.newTop);
        EXPECT_EQ(codes(), c.newSel != c.sel ? std::vector<int>{LBN_SELCHANGE} : std::vector<int>{});
        DestroyWindow(h);
    }
}

TEST_F(ListBoxTest, ClicksSelectTheItemUnderThemAndDoubleClicksTellIt) {
    HWND h = list();
    fill(h, 20);
    send(h, LB_SETTOPINDEX, 10);
    // Row 3 of a view that begins at item 10 is item 13. The focus note comes before the
    // selection's.
    click(h, 2, 3);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(send(h, LB_GETCURSEL), 13);
    EXPECT_EQ(codes(), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    forget();
    click(h, 2, 3);  // the same item again: no change
    // Row 4 holds another item, so the double click first changes the selection to 14 and then
    // reports itself.
    doubleClick(h, 2, 4);
    EXPECT_EQ(send(h, LB_GETCURSEL), 14);
    EXPECT_EQ(codes(), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));

    HWND shortList = make("LISTBOX", LBS_NOTIFY, {20, 0, 10, 5}, "", 101);
    fill(shortList, 2);
    forget();
    // Two items fill rows 0 and 1 only. A click on the blank rows still gives the list the focus,
    // but it selects nothing, and a double click there is not reported.
    click(shortList, 1, 3);  // below the last item
    doubleClick(shortList, 1, 4);
    EXPECT_EQ(send(shortList, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(codes(101), std::vector<int>{LBN_SETFOCUS});
}

TEST_F(ListBoxTest, WithoutNotifyTheParentHearsNothing) {
    HWND h = list(0);
    fill(h, 10);
    SetFocus(h);
    key(h, VK_DOWN);
    click(h, 0, 2);
    doubleClick(h, 0, 3);
    SetFocus(nullptr);
    // Down selects 0, the click 2 and the double click 3. This shows that the input did arrive, so
    // the silence comes from the missing LBS_NOTIFY.
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    EXPECT_TRUE(notes().empty());
}

TEST_F(ListBoxTest, TheWheelScrollsThreeRowsWithinTheList) {
    HWND h = list();
    fill(h, 12);
    send(h, LB_SETCURSEL, 0);
    // The delta travels in the high word of wParam; the cast to WORD keeps the bits of a negative
    // one. 120 is one notch.
    auto wheel = [&](int delta) { send(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta))); };
    wheel(-120);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 3);
    // Two notches would lead from 3 to 9, but 12 items in 5 rows leave 7 as the last top index.
    wheel(-240);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 7);  // the last full page
    wheel(120);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 4);
    wheel(1200);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 0);
    EXPECT_EQ(send(h, LB_GETCURSEL), 0);  // the wheel moves the view only
}

TEST_F(ListBoxTest, DrawsTheRowsInViewTheSelectionAndAScrollBar) {
    HWND h = list(LBS_NOTIFY, {1, 1, 10, 3});
    fill(h, 6);
    send(h, LB_SETTOPINDEX, 2);
    send(h, LB_SETCURSEL, 3);
    Canvas c = paint();
    // The list starts at column 1, hence the leading blank. Nine cells hold the text and the tenth
    // the bar, with track on both sides of the thumb as items are hidden above and below.
    EXPECT_EQ(c.line(1), " item 2   ░");
    EXPECT_EQ(c.line(2), " item 3   █");
    EXPECT_EQ(c.line(3), " item 4   ░");
    EXPECT_TRUE(rowLooks(c, 1, 1, 9, Look::Field));
    EXPECT_TRUE(rowLooks(c, 1, 2, 9, Look::Selected));
    EXPECT_FALSE(c.at(1, 2).underline);
    // Focused: other looks, and the selected row underlined for terminals without colours.
    SetFocus(h);
    c = paint();
    EXPECT_TRUE(rowLooks(c, 1, 1, 9, Look::FieldFocused));
    EXPECT_TRUE(rowLooks(c, 1, 2, 9, Look::SelectedFocused));
    EXPECT_TRUE(c.at(1, 2).underline);
    EXPECT_FALSE(c.at(1, 1).underline);
    // A click on the scroll bar's track below the thumb moves the view a
    // page (here as far as the end), not the selection.
    click(h, 9, 2);
    // A whole page would pass the end, so the view stops at 3, that is 6 items less 3 rows.
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 3);
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    EnableWindow(h, FALSE);
    // The disabled look replaces that of the selected row too.
    EXPECT_TRUE(rowLooks(paint(), 1, 2, 9, Look::Disabled));
}

// As many items as rows is the limit case: the bar's column must stay blank.
TEST_F(ListBoxTest, AListThatFitsHasNoScrollBar) {
    HWND h = list(LBS_NOTIFY, {0, 0, 10, 3});
    fill(h, 3);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "item 0");
    EXPECT_EQ(c.line(2), "item 2");
}

// 100,000 items added in a scrambled order into a sorted list: every key,
// search and paint lands where it should at either end and in the middle.
TEST_F(ListBoxTest, AHundredThousandItems) {
    HWND h = list(LBS_NOTIFY | LBS_SORT, {0, 0, 14, 5});
    const int n = 100000;
    char name[16];
    for (int i = 0; i < n; ++i) {
        // 7919 shares no factor with 100,000, so the remainders do not repeat.
        int k = static_cast<int>((static_cast<long long>(i) * 7919) % n);  // every k once
        // The letter changes every 10,000 names, so 54321 gives "f054321". Order by name is then
        // order by number, and each item's index equals its number.
        std::snprintf(name, sizeof name, "%c%06d", 'a' + k / 10000, k);
        send(h, LB_ADDSTRING, 0, arg(name));
    }
    ASSERT_EQ(send(h, LB_GETCOUNT), n);
    EXPECT_EQ(item(h, 0), "a000000");
    EXPECT_EQ(item(h, 54321), "f054321");
    EXPECT_EQ(item(h, n - 1), "j099999");
    EXPECT_EQ(send(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("H070000")), 70000);
    EXPECT_EQ(send(h, LB_FINDSTRING, 99990, arg("a")), 0);  // around the end

    SetFocus(h);
    key(h, VK_END);
    EXPECT_EQ(send(h, LB_GETCURSEL), n - 1);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), n - 5);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "j099995      ░");
    EXPECT_EQ(c.line(4), "j099999      █");
    key(h, VK_PRIOR);
    // A page is five rows: 99,999 less 5 is 99,994.
    EXPECT_EQ(send(h, LB_GETCURSEL), n - 6);
    send(h, WM_CHAR, 'e');
    // "e" is the fifth letter, so its first item is 4 times 10,000. It lies above the view, which
    // scrolls up just until the item is its first row.
    EXPECT_EQ(send(h, LB_GETCURSEL), 40000);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 40000);
    EXPECT_EQ(paint().line(0), "e040000      ░");
    key(h, VK_HOME);
    EXPECT_EQ(send(h, LB_GETCURSEL), 0);
    EXPECT_EQ(paint().line(0), "a000000      █");
    EXPECT_EQ(send(h, LB_DELETESTRING, 0), n - 1);
    EXPECT_EQ(item(h, 0), "a000001");
}

}  // namespace
}  // namespace controls_test
