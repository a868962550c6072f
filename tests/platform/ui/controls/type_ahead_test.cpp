// Typing ahead in the lists that take letters: a list box, a drop-down
// list closed and open, and a simple combo's field, which finds as it is
// typed. The pause is measured on a clock the test moves.
#include "platform/ui/controls/type_ahead.h"

#include <chrono>
#include <string>
#include <vector>

#include "control_fixture.h"

namespace controls_test {
namespace {

std::chrono::steady_clock::time_point now;

class TypeAheadTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        now = std::chrono::steady_clock::now();
        clock_ = platform::ui::typingClock;
        platform::ui::typingClock = [] { return now; };
    }
    void TearDown() override {
        platform::ui::typingClock = clock_;
        ControlTest::TearDown();
    }
    // Sorted: Ada adam bert Bob bobby carl.
    HWND sortedList(const char* cls, DWORD style, UINT add, Rect r = {2, 2, 12, 4}) {
        HWND h = make(cls, style | WS_TABSTOP, r);
        for (const char* t : {"bobby", "carl", "adam", "Bob", "bert", "Ada"}) send(h, add, 0, arg(t));
        SetFocus(h);
        forget();
        return h;
    }

private:
    std::chrono::steady_clock::time_point (*clock_)() = nullptr;
};

struct Typed {
    const char* text;
    bool pauseFirst;
    int sel;  // what is selected after it
};
// From nothing selected.
const Typed kTyping[] = {
    {"b", false, 2},   // the first item beginning with it
    {"o", false, 3},   // "bo": Bob
    {"bb", false, 4},  // "bobb": bobby
    {"y", false, 4},   // "bobby" is where it is
    {"x", false, 4},   // "bobbyx" begins nothing: the selection stays
    {"c", true, 5},    // after a pause, a new beginning
    {"a", true, 0},    // the next item beginning with a, round from the end
    {"a", false, 1},   // the same letter again: the next one
    {"a", false, 0},   // and round again
    {"B", true, 2},    // letter case ignored
    {"B", false, 3},   // a run of one letter steps on,
    {"b", false, 4},   // in either case
    {"b", false, 2},   // round the b's
    {"z", true, 2},    // nothing begins with it
};

void typeSlowly(HWND h, const char* text) {
    for (const char* c = text; *c; ++c) {
        now += std::chrono::milliseconds(300);  // well within the pause
        SendMessageA(h, WM_CHAR, static_cast<WPARAM>(*c), 0);
    }
}

// How many times the selection changed along the table: one notification each.
int changes() {
    int n = 0, sel = -1;
    for (const Typed& t : kTyping) n += t.sel != sel, sel = t.sel;
    return n;
}

TEST_F(TypeAheadTest, LettersWithinAPauseSpellTheBeginningOfAName) {
    struct Kind {
        const char* name;
        const char* cls;
        DWORD style;
        UINT add, getSel;
        int selChange;
    } const kinds[] = {
        {"list box", "LISTBOX", LBS_SORT | LBS_NOTIFY, LB_ADDSTRING, LB_GETCURSEL, LBN_SELCHANGE},
        {"drop-down list", "COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, CB_ADDSTRING, CB_GETCURSEL, CBN_SELCHANGE},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        HWND h = sortedList(k.cls, k.style, k.add);
        for (const Typed& t : kTyping) {
            if (t.pauseFirst) now += std::chrono::milliseconds(1500);
            typeSlowly(h, t.text);
            EXPECT_EQ(send(h, k.getSel), t.sel) << "after " << t.text;
        }
        EXPECT_EQ(codes(), std::vector<int>(static_cast<size_t>(changes()), k.selChange));
        DestroyWindow(h);
    }
}

TEST_F(TypeAheadTest, TheOpenListOfADropDownListTypesAheadAndEnterChooses) {
    HWND h = sortedList("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, CB_ADDSTRING, {2, 2, 12, 1});
    key(h, VK_F4);
    for (const Typed& t : kTyping) {
        if (t.pauseFirst) now += std::chrono::milliseconds(1500);
        typeSlowly(h, t.text);
    }
    EXPECT_EQ(send(h, CB_GETCURSEL), CB_ERR) << "nothing is chosen while the list is open";
    key(h, VK_RETURN);
    EXPECT_EQ(send(h, CB_GETCURSEL), 2);
    EXPECT_EQ(codes(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(TypeAheadTest, ASimpleCombosFieldSelectsTheFirstItemBeginningWithIt) {
    HWND h = sortedList("COMBOBOX", CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL, CB_ADDSTRING, {2, 2, 12, 4});
    struct Step {
        const char* typed;  // "\b" is Backspace
        int sel;
        std::vector<int> heard;
    } const steps[] = {
        {"b", 2, {CBN_EDITCHANGE, CBN_SELCHANGE}},   // bert
        {"o", 3, {CBN_EDITCHANGE, CBN_SELCHANGE}},   // Bob
        {"b", 3, {CBN_EDITCHANGE}},                  // "bob" is Bob itself
        {"b", 4, {CBN_EDITCHANGE, CBN_SELCHANGE}},   // bobby
        {"x", -1, {CBN_EDITCHANGE, CBN_SELCHANGE}},  // begins no item
        {"\b", 4, {CBN_EDITCHANGE, CBN_SELCHANGE}},  // back to "bobb"
        {"\b\b\b\b",                                 // "bob" Bob, "bo" Bob, "b" bert, "" none
         -1,
         {CBN_EDITCHANGE, CBN_SELCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE, CBN_SELCHANGE, CBN_EDITCHANGE, CBN_SELCHANGE}},
        {"ADA", 0, {CBN_EDITCHANGE, CBN_SELCHANGE, CBN_EDITCHANGE, CBN_EDITCHANGE}},  // letter case ignored
    };
    for (const Step& s : steps) {
        forget();
        for (const char* c = s.typed; *c; ++c) {
            if (*c == '\b') key(h, VK_BACK);
            else send(h, WM_CHAR, static_cast<WPARAM>(*c));
        }
        EXPECT_EQ(send(h, CB_GETCURSEL), s.sel) << "after " << s.typed;
        EXPECT_EQ(codes(), s.heard) << "after " << s.typed;
    }
    EXPECT_EQ(text(h), "ADA") << "the field keeps what was typed";
}

}  // namespace
}  // namespace controls_test
