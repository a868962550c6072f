// EDIT: typing and the caret keys over UTF-8, the styles that refuse or
// hide characters, the limits, the scrolled view, and text taken out at a
// capacity.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "control_fixture.h"

namespace controls_test {
namespace {

class EditTest : public ControlTest {
protected:
    HWND edit(DWORD style = ES_AUTOHSCROLL, int width = 20, const char* text = "") {
        return make("EDIT", style | WS_TABSTOP, {0, 0, width, 1}, text);
    }
    static int caret(HWND h) {
        DWORD start = 7, end = 7;
        send(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end);
        return static_cast<int>(end);
    }
};

TEST_F(EditTest, TypingAndTheCaretKeys) {
    HWND h = edit();
    type(h, "abc");
    key(h, VK_LEFT);
    key(h, VK_LEFT);
    type(h, "X");
    EXPECT_EQ(text(h), "aXbc");
    key(h, VK_HOME);
    key(h, VK_DELETE);
    EXPECT_EQ(text(h), "Xbc");
    key(h, VK_END);
    key(h, VK_BACK);
    EXPECT_EQ(text(h), "Xb");
    EXPECT_EQ(codes(), std::vector<int>(6, EN_CHANGE));  // one for each change, none for moves
    forget();
    key(h, VK_END);
    key(h, VK_DELETE);  // nothing after the caret
    key(h, VK_HOME);
    key(h, VK_BACK);  // nothing before it
    key(h, VK_LEFT);
    for (WPARAM control : {0x08u, 0x09u, 0x0Du, 0x1Bu, 0x7Fu}) send(h, WM_CHAR, control);
    EXPECT_EQ(text(h), "Xb");
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(send(h, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, KeysMoveAndDeleteWholeCharacters) {
    HWND h = edit();
    type(h, "aé日😀b");
    key(h, VK_LEFT);
    key(h, VK_BACK);  // the 4-byte character before 'b'
    EXPECT_EQ(text(h), "aé日b");
    key(h, VK_HOME);
    key(h, VK_RIGHT);
    key(h, VK_DELETE);
    EXPECT_EQ(text(h), "a日b");
    EXPECT_EQ(caret(h), 1);
    key(h, VK_RIGHT);
    EXPECT_EQ(caret(h), 4);
    type(h, "ü");
    EXPECT_EQ(text(h), "a日üb");
}

TEST_F(EditTest, GetTextCutsAtTheCapacityOnACharacterBoundary) {
    HWND h = edit(ES_AUTOHSCROLL, 20, "aé日😀");  // 1 + 2 + 3 + 4 bytes
    EXPECT_EQ(GetWindowTextLengthA(h), 10);
    struct Case {
        int capacity;
        const char* got;
    } cases[] = {{1, ""},     {2, "a"},     {3, "a"},      {4, "aé"},    {6, "aé"},
                 {7, "aé日"}, {10, "aé日"}, {11, "aé日😀"}, {64, "aé日😀"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        char buf[64];
        std::fill(std::begin(buf), std::end(buf), '#');
        int n = GetWindowTextA(h, buf, c.capacity);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.got)));
        EXPECT_STREQ(buf, c.got);
    }
    char untouched = '#';
    EXPECT_EQ(GetWindowTextA(h, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
}

TEST_F(EditTest, NumberStyleTakesOnlyTheDigitsZeroToNine) {
    struct Case {
        char32_t ch;
        bool taken;
    } cases[] = {{U'0', true},  {U'7', true},  {U'9', true},  {U'a', false},      {U'-', false},     {U' ', false},
                 {U'+', false}, {U'/', false}, {U':', false}, {U'\u0663', false}, {U'\uff11', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.ch));
        HWND h = edit(ES_NUMBER | ES_AUTOHSCROLL, 10, "");
        forget();
        send(h, WM_CHAR, c.ch);
        EXPECT_EQ(GetWindowTextLengthA(h), c.taken ? 1 : 0);
        EXPECT_EQ(codes(), c.taken ? std::vector<int>{EN_CHANGE} : std::vector<int>{});
        DestroyWindow(h);
    }
    // The program may still set any text.
    HWND h = edit(ES_NUMBER, 10, "");
    SetWindowTextA(h, "80a");
    EXPECT_EQ(text(h), "80a");
}

TEST_F(EditTest, WithoutAutoScrollTheFieldTakesNoMoreThanItsWidthShows) {
    struct Case {
        const char* typed;
        int width;
        const char* kept;
        int taken, refused;
    } cases[] = {
        {"abcdefg", 5, "abcde", 5, 2},
        {"日本語", 5, "日本", 2, 1},  // a third wide character needs 6 columns
        {"ab日", 3, "ab", 2, 1},
        {"abc", 3, "abc", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HWND h = edit(0, c.width, "");
        forget();
        type(h, c.typed);
        EXPECT_EQ(text(h), c.kept);
        // A change for each character taken, then EN_MAXTEXT for each refused.
        std::vector<int> expected(static_cast<size_t>(c.taken), EN_CHANGE);
        expected.insert(expected.end(), static_cast<size_t>(c.refused), EN_MAXTEXT);
        EXPECT_EQ(codes(), expected);
        DestroyWindow(h);
    }
    // Inserting in the middle counts the same; a set text may be longer.
    HWND h = edit(0, 4, "");
    type(h, "abcd");
    key(h, VK_HOME);
    type(h, "x");
    EXPECT_EQ(text(h), "abcd");
    SetWindowTextA(h, "much longer");
    EXPECT_EQ(text(h), "much longer");
    // With auto-scrolling the same field takes it all.
    HWND scrolling = make("EDIT", ES_AUTOHSCROLL, {0, 2, 5, 1}, "", 101);
    type(scrolling, "abcdefg");
    EXPECT_EQ(text(scrolling), "abcdefg");
}

TEST_F(EditTest, LimitTextCountsBytesAndZeroMeansNone) {
    HWND h = edit();
    send(h, EM_LIMITTEXT, 3);
    EXPECT_EQ(send(h, EM_GETLIMITTEXT), 3);
    type(h, "abcd");
    EXPECT_EQ(text(h), "abc");
    EXPECT_EQ(codes(), (std::vector<int>{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_MAXTEXT}));
    SetWindowTextA(h, "");
    type(h, "éé");  // 2 + 2 bytes
    EXPECT_EQ(text(h), "é");
    send(h, EM_LIMITTEXT, 0);
    SetWindowTextA(h, "longer than three");
    type(h, "!");
    EXPECT_EQ(GetWindowTextLengthA(h), 18);
    EXPECT_EQ(send(h, EM_GETLIMITTEXT), 0x7FFFFFFE);
}

// However a text comes past the limit, set from outside or there before the
// limit was lowered, the field keeps the longest prefix that fits and ends on
// a character boundary, and shows just that.
TEST_F(EditTest, ATextOverTheLimitIsCutWhenSetOrWhenTheLimitIsLowered) {
    struct Case {
        size_t limit;
        const char* given;
        const char* kept;
    } cases[] = {
        {3, "abcdef", "abc"}, {3, "abc", "abc"},   {1, "ab", "a"}, {4, "aé日", "aé"},  // 日 would end at byte 6
        {2, "aé", "a"},                                                                // in the middle of é
        {6, "aé日", "aé日"},  {9, "日😀日", "日😀"}, {3, "😀", ""},
    };
    for (const Case& c : cases) {
        for (bool lowered : {false, true}) {
            SCOPED_TRACE(std::string(c.given) + " at " + std::to_string(c.limit) + (lowered ? ", lowered" : ", set"));
            HWND h = edit(ES_AUTOHSCROLL, 20);
            const bool cut = std::strlen(c.kept) < std::strlen(c.given);
            if (lowered) {
                SetWindowTextA(h, c.given);
                SetFocus(h);
                key(h, VK_END);
                forget();
                send(h, EM_LIMITTEXT, c.limit);
                // The change is told as for a set text; a limit that cuts nothing says nothing.
                EXPECT_EQ(codes(), cut ? std::vector<int>{EN_CHANGE} : std::vector<int>{});
                EXPECT_EQ(caret(h), static_cast<int>(std::strlen(c.kept)));  // at the new end
            } else {
                send(h, EM_LIMITTEXT, c.limit);
                forget();
                EXPECT_TRUE(SetWindowTextA(h, c.given));
                EXPECT_EQ(codes(), std::vector<int>{EN_CHANGE});
            }
            EXPECT_EQ(text(h), c.kept);
            EXPECT_EQ(GetWindowTextLengthA(h), static_cast<int>(std::strlen(c.kept)));
            EXPECT_EQ(paint().line(0), c.kept);
            EXPECT_EQ(send(h, EM_GETLIMITTEXT), static_cast<LRESULT>(c.limit));
            DestroyWindow(h);
        }
    }
}

TEST_F(EditTest, SetTextNotifiesAndPutsCaretAndViewAtTheStart) {
    HWND h = edit(ES_AUTOHSCROLL, 5);
    SetFocus(h);
    forget();
    EXPECT_TRUE(SetWindowTextA(h, "abcdefghij"));
    EXPECT_EQ(codes(), std::vector<int>{EN_CHANGE});
    EXPECT_EQ(caret(h), 0);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "abcde");
    EXPECT_EQ(c.caret().x, 0);
    SetWindowTextA(h, nullptr);
    EXPECT_EQ(text(h), "");
}

// A focused field scrolls to keep its caret in view, leaving it a cell; an
// unfocused one shows the start of its text.
TEST_F(EditTest, TheViewFollowsTheCaretWhileFocused) {
    HWND h = edit(ES_AUTOHSCROLL, 5);
    SetFocus(h);
    type(h, "abcdefg");
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "defg");
    EXPECT_EQ(c.caret().x, 4);
    EXPECT_EQ(c.caret().y, 0);
    EXPECT_TRUE(rowLooks(c, 0, 0, 5, Look::FieldFocused));
    key(h, VK_HOME);
    EXPECT_EQ(paint().line(0), "abcde");
    key(h, VK_END);
    key(h, VK_BACK);
    key(h, VK_BACK);  // the view comes back to fill the field
    c = paint();
    EXPECT_EQ(c.line(0), "bcde");
    EXPECT_EQ(c.caret().x, 4);
    SetFocus(nullptr);
    c = paint();
    EXPECT_EQ(c.line(0), "abcde");
    EXPECT_FALSE(c.hasCaret());
    EXPECT_TRUE(rowLooks(c, 0, 0, 5, Look::Field));
    // Focused again, it shows the caret where it was.
    SetFocus(h);
    EXPECT_EQ(paint().caret().x, 4);
}

TEST_F(EditTest, PasswordFieldsShowAStarForEachCharacter) {
    HWND h = edit(ES_PASSWORD | ES_AUTOHSCROLL, 10, "pä日😀");
    SetFocus(h);
    key(h, VK_END);
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "****");
    EXPECT_EQ(c.caret().x, 4);
    EXPECT_EQ(text(h), "pä日😀");
    HWND narrow = make("EDIT", ES_PASSWORD, {0, 2, 3, 1}, "", 101);
    type(narrow, "日日日日");  // each counts as one star, so three fit
    EXPECT_EQ(text(narrow), "日日日");
    EXPECT_EQ(paint().line(2), "***");
}

TEST_F(EditTest, AClickTakesTheFocusAndPutsTheCaretUnderIt) {
    HWND h = edit(ES_AUTOHSCROLL, 10, "a日bc");
    click(h, 3, 0);  // on 'b': 'a' is column 0, the wide character 1 and 2
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(caret(h), 4);
    click(h, 2, 0);  // the right half of the wide character: after it
    EXPECT_EQ(caret(h), 4);
    click(h, 1, 0);
    EXPECT_EQ(caret(h), 1);
    click(h, 9, 0);  // past the end
    EXPECT_EQ(caret(h), 6);
    EXPECT_EQ(codes(), std::vector<int>{EN_SETFOCUS});
    SetFocus(nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{EN_SETFOCUS, EN_KILLFOCUS}));
}

TEST_F(EditTest, SetSelPlacesTheCaret) {
    HWND h = edit(ES_AUTOHSCROLL, 10, "héllo");
    send(h, EM_SETSEL, 0, 3);
    EXPECT_EQ(caret(h), 3);
    send(h, EM_SETSEL, 0, 2);  // inside 'é': back to its start
    EXPECT_EQ(caret(h), 1);
    send(h, EM_SETSEL, 0, -1);
    EXPECT_EQ(caret(h), 6);
    send(h, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // only drops a selection
    EXPECT_EQ(caret(h), 6);
    EXPECT_EQ(send(h, EM_GETSEL), MAKELONG(6, 6));
}

TEST_F(EditTest, ReadOnlyAndDisabledFieldsTakeNoText) {
    HWND ro = edit(ES_READONLY, 10, "fixed");
    HWND off = make("EDIT", WS_DISABLED, {0, 2, 10, 1}, "off", 101);
    for (HWND h : {ro, off}) {
        type(h, "x");
        key(h, VK_END);
        key(h, VK_BACK);
    }
    EXPECT_EQ(text(ro), "fixed");
    EXPECT_EQ(text(off), "off");
    EXPECT_TRUE(notes().empty());
    Canvas c = paint();
    EXPECT_TRUE(rowLooks(c, 0, 2, 10, Look::Disabled));
}

}  // namespace
}  // namespace controls_test
