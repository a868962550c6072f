// LB_SETSOURCE and CB_SETSOURCE: lists showing the items of a source their
// owner keeps. What the item messages answer, finds by halving (with the
// source's own search or without it), the selection as the items change,
// drawing only the rows in view, and keys, clicks and fields on its items.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/text/no_case.h"

namespace controls_test {
namespace {

// The owner's items, in the order given, and how many texts the list read.
struct Names {
    std::vector<std::string> items;
    int reads = 0;
    ITEMSOURCE source{this, count, text, nullptr, nullptr};

    explicit Names(std::vector<std::string> in, bool searches = false) : items(std::move(in)) {
        if (searches) source.lowerBound = lowerBound;
    }
    static Names& of(void* c) { return *static_cast<Names*>(c); }
    static int count(void* c) { return static_cast<int>(of(c).items.size()); }
    static const char* text(void* c, int i, size_t* length) {
        Names& n = of(c);
        ++n.reads;
        if (i < 0 || i >= count(c)) {
            ADD_FAILURE() << "item " << i << " asked of " << count(c);
            *length = 0;
            return "";
        }
        *length = n.items[static_cast<size_t>(i)].size();
        return n.items[static_cast<size_t>(i)].data();
    }
    static int lowerBound(void* c, const char* text, size_t length) {
        const std::vector<std::string>& items = of(c).items;
        const std::string_view t(text, length);
        auto before = [t](const std::string& s) { return platform::text::compareNoCase(s, t) < 0; };
        return static_cast<int>(std::partition_point(items.begin(), items.end(), before) - items.begin());
    }
    LPARAM arg() const { return reinterpret_cast<LPARAM>(&source); }
};

// Sorted as a sorted list sorts them: letter case ignored, equals as they came.
const std::vector<std::string> kSorted = {"Apache", "apache", "bob", "Bob", "bobby", "carol"};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    char name[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "n%06d", i);
        out.push_back(name);
    }
    return out;
}

class ItemSourceTest : public ControlTest {
protected:
    static std::string item(HWND h, UINT get, UINT length, int i) {
        std::string out(static_cast<size_t>(std::max<LRESULT>(0, send(h, length, static_cast<WPARAM>(i)))) + 1, '\0');
        LRESULT n = send(h, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(out.data()));
        out.resize(static_cast<size_t>(std::max<LRESULT>(0, n)));
        return out;
    }
    static int sel(HWND h, UINT get) { return static_cast<int>(send(h, get)); }
};

// The same answers from a list box and a combo box, whether the source
// searches for the list or the list halves with its texts.
TEST_F(ItemSourceTest, ItemMessagesAnswerForTheSourcesItems) {
    struct Kind {
        const char* cls;
        DWORD style;
        UINT setSource, count, text, length, find, exact, select, setSel, getSel, add, insert, remove, reset, getData,
            setData;
    } kinds[] = {
        {"LISTBOX", LBS_SORT, LB_SETSOURCE, LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_FINDSTRING, LB_FINDSTRINGEXACT,
         LB_SELECTSTRING, LB_SETCURSEL, LB_GETCURSEL, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
         LB_GETITEMDATA, LB_SETITEMDATA},
        {"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, CB_SETSOURCE, CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN,
         CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_SETCURSEL, CB_GETCURSEL, CB_ADDSTRING, CB_INSERTSTRING,
         CB_DELETESTRING, CB_RESETCONTENT, CB_GETITEMDATA, CB_SETITEMDATA},
    };
    const WPARAM none = static_cast<WPARAM>(-1);
    for (const Kind& k : kinds) {
        for (bool searches : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.cls << (searches ? ", the source searches" : ", halving"));
            Names names(kSorted, searches);
            HWND h = make(k.cls, k.style | WS_VSCROLL, {0, 0, 12, 5});
            EXPECT_EQ(send(h, k.setSource, 0, names.arg()), 0);
            EXPECT_EQ(send(h, k.count), 6);
            EXPECT_EQ(item(h, k.text, k.length, 3), "Bob");
            EXPECT_EQ(send(h, k.length, 4), 5);
            EXPECT_EQ(send(h, k.length, 6), -1);
            EXPECT_EQ(send(h, k.length, none), -1);
            // Finds: the first of the equal run, or the one after the start
            // within it, wrapping around.
            EXPECT_EQ(send(h, k.exact, none, arg("BOB")), 2);
            EXPECT_EQ(send(h, k.exact, 2, arg("bob")), 3);
            EXPECT_EQ(send(h, k.exact, 3, arg("bob")), 2);
            EXPECT_EQ(send(h, k.exact, none, arg("bobb")), -1);
            EXPECT_EQ(send(h, k.find, none, arg("BO")), 2);
            EXPECT_EQ(send(h, k.find, 3, arg("bo")), 4);
            EXPECT_EQ(send(h, k.find, 4, arg("bo")), 2);
            EXPECT_EQ(send(h, k.find, none, arg("c")), 5);
            EXPECT_EQ(send(h, k.find, none, arg("carolyn")), -1);
            EXPECT_EQ(send(h, k.find, none, arg("zed")), -1);
            EXPECT_EQ(send(h, k.select, none, arg("APACHE")), 0);
            EXPECT_EQ(sel(h, k.getSel), 0);
            EXPECT_EQ(send(h, k.setSel, 4), 4);
            // The items are the owner's to change.
            EXPECT_EQ(send(h, k.add, 0, arg("dave")), -1);
            EXPECT_EQ(send(h, k.insert, 0, arg("dave")), -1);
            EXPECT_EQ(send(h, k.remove, 0), -1);
            EXPECT_EQ(send(h, k.reset), -1);
            EXPECT_EQ(send(h, k.setData, 1, 7), -1);
            EXPECT_EQ(send(h, k.getData, 1), 0);
            EXPECT_EQ(send(h, k.getData, 6), -1);
            EXPECT_EQ(send(h, k.count), 6);
            EXPECT_EQ(sel(h, k.getSel), 4);
            EXPECT_EQ(names.items, kSorted);
            // Null: the list's own items again, none at first.
            send(h, k.setSource, 0, 0);
            EXPECT_EQ(send(h, k.count), 0);
            EXPECT_EQ(sel(h, k.getSel), -1);
            EXPECT_EQ(send(h, k.add, 0, arg("dave")), 0);
            DestroyWindow(h);
        }
    }
    EXPECT_TRUE(notes().empty());
}

// A sorted list finds among 100,000 items by halving: a few dozen texts
// read, or only those the source's own search leaves; an unsorted one
// looks at each item in turn, and still finds.
TEST_F(ItemSourceTest, SortedListsFindByHalving) {
    for (bool searches : {false, true}) {
        SCOPED_TRACE(searches ? "the source searches" : "halving");
        Names names(numbered(100000), searches);
        HWND h = make("LISTBOX", LBS_SORT, {0, 0, 12, 5});
        send(h, LB_SETSOURCE, 0, names.arg());
        names.reads = 0;
        EXPECT_EQ(send(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("N070000")), 70000);
        EXPECT_EQ(send(h, LB_FINDSTRING, 99999, arg("n0999")), 99900);  // from the top again
        EXPECT_EQ(send(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), arg("n1")), LB_ERR);
        EXPECT_LE(names.reads, searches ? 6 : 64);
        DestroyWindow(h);
    }
    Names unsorted({"carol", "alice", "Bob", "bob"});
    HWND h = make("LISTBOX", 0, {0, 0, 12, 5});
    send(h, LB_SETSOURCE, 0, unsorted.arg());
    EXPECT_EQ(send(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), arg("BOB")), 2);
    EXPECT_EQ(send(h, LB_FINDSTRINGEXACT, 2, arg("BOB")), 3);
    EXPECT_EQ(send(h, LB_FINDSTRING, 3, arg("c")), 0);
}

// Sent again, the source's count is read anew and wParam is the selection;
// the view keeps its place within the items. Another source starts afresh.
TEST_F(ItemSourceTest, TheSelectionAndTheViewAsTheItemsChange) {
    Names names(numbered(20));
    HWND h = make("LISTBOX", LBS_SORT, {0, 0, 12, 5});
    send(h, LB_SETSOURCE, 0, names.arg());
    send(h, LB_SETCURSEL, 19);
    ASSERT_EQ(send(h, LB_GETTOPINDEX), 15);
    names.items.insert(names.items.begin(), "m");  // before the selection: the owner moves it
    send(h, LB_SETSOURCE, 20, names.arg());
    EXPECT_EQ(send(h, LB_GETCOUNT), 21);
    EXPECT_EQ(send(h, LB_GETCURSEL), 20);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 15) << "an item in does not scroll";
    names.items.resize(18);
    send(h, LB_SETSOURCE, 20, names.arg());  // the selected item went with the end
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 13) << "no blank rows while items are hidden above";
    send(h, LB_SETSOURCE, 4, names.arg());
    EXPECT_EQ(send(h, LB_GETCURSEL), 4);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 13) << "a selection given is not scrolled to";
    Names other({"x", "y"});
    send(h, LB_SETSOURCE, 1, other.arg());
    EXPECT_EQ(send(h, LB_GETCOUNT), 2);
    EXPECT_EQ(send(h, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 0);

    // A simple combo's field keeps its text as the items change; a
    // drop-down list shows its selected item's. A new source empties both.
    HWND simple = make("COMBOBOX", CBS_SIMPLE | CBS_SORT, {20, 0, 12, 5}, "", 101);
    HWND drop = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, {40, 0, 12, 1}, "", 102);
    Names list(kSorted);
    for (HWND c : {simple, drop}) {
        send(c, CB_SETSOURCE, 0, list.arg());
        send(c, CB_SETCURSEL, 2);
    }
    list.items.erase(list.items.begin());
    for (HWND c : {simple, drop}) send(c, CB_SETSOURCE, 2, list.arg());
    EXPECT_EQ(text(simple), "bob");
    EXPECT_EQ(text(drop), "Bob");
    for (HWND c : {simple, drop}) send(c, CB_SETSOURCE, static_cast<WPARAM>(-1), list.arg());
    EXPECT_EQ(text(simple), "bob");
    EXPECT_EQ(text(drop), "");
    for (HWND c : {simple, drop}) {
        send(c, CB_SETCURSEL, 1);
        send(c, CB_SETSOURCE, 0, other.arg());
        EXPECT_EQ(text(c), "");
        EXPECT_EQ(send(c, CB_GETCURSEL), CB_ERR);
    }
    EXPECT_TRUE(notes().empty());
}

// Only the rows in view are read, and they are drawn as a list's own.
TEST_F(ItemSourceTest, DrawsTheRowsInViewReadingOnlyThem) {
    Names names(numbered(100000));
    HWND h = make("LISTBOX", LBS_SORT, {1, 1, 10, 3});
    send(h, LB_SETSOURCE, 0, names.arg());
    send(h, LB_SETTOPINDEX, 50000);
    send(h, LB_SETCURSEL, 50001);
    names.reads = 0;
    Canvas c = paint();
    EXPECT_LE(names.reads, 3);
    EXPECT_EQ(c.line(1), " n050000  ░");
    EXPECT_EQ(c.line(2), " n050001  █");
    EXPECT_EQ(c.line(3), " n050002  ░");
    EXPECT_TRUE(rowLooks(c, 1, 2, 9, Look::Selected));
}

// The keys, the mouse, the first letter and a field's text move in the
// source's items as in a list's own.
TEST_F(ItemSourceTest, KeysClicksAndTypingWorkOnTheSourcesItems) {
    Names names({"alpha", "beta", "Bravo", "charlie", "delta", "echo", "foxtrot", "golf"});
    HWND h = make("LISTBOX", LBS_SORT | LBS_NOTIFY, {0, 0, 12, 4});
    send(h, LB_SETSOURCE, 0, names.arg());
    SetFocus(h);
    key(h, VK_END);
    EXPECT_EQ(send(h, LB_GETCURSEL), 7);
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 4);
    key(h, VK_PRIOR);
    EXPECT_EQ(send(h, LB_GETCURSEL), 3);
    std::vector<int> seen;
    for (char ch : std::string("bbb")) {
        send(h, WM_CHAR, static_cast<WPARAM>(ch));
        seen.push_back(static_cast<int>(send(h, LB_GETCURSEL)));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
    send(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_EQ(send(h, LB_GETTOPINDEX), 4);
    click(h, 2, 1);
    EXPECT_EQ(send(h, LB_GETCURSEL), 5);
    std::vector<int> heard(7, LBN_SELCHANGE);
    heard[0] = LBN_SETFOCUS;
    EXPECT_EQ(codes(), heard);

    // A simple combo: what is typed selects the item it begins; a drop-down list
    // opens on the source's items and chooses among them.
    forget();
    HWND simple = make("COMBOBOX", CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL, {20, 0, 12, 5}, "", 101);
    send(simple, CB_SETSOURCE, 0, names.arg());
    SetFocus(simple);
    type(simple, "BRAV");  // the first item beginning so
    EXPECT_EQ(send(simple, CB_GETCURSEL), 2);
    type(simple, "O");
    EXPECT_EQ(send(simple, CB_GETCURSEL), 2);
    EXPECT_EQ(text(simple), "BRAVO");
    key(simple, VK_DOWN);
    EXPECT_EQ(text(simple), "charlie");

    HWND drop = make("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, {40, 0, 12, 1}, "", 102);
    send(drop, CB_SETSOURCE, 0, names.arg());
    SetFocus(drop);
    send(drop, WM_CHAR, 'e');
    EXPECT_EQ(text(drop), "echo");
    key(drop, VK_F4);
    key(drop, VK_DOWN);
    Canvas c = paint();
    // The rows beside the other lists' hold only this one, inside its frame.
    EXPECT_EQ(c.line(6).substr(40), "│delta     │");
    EXPECT_EQ(c.line(9).substr(40), "│golf      │");
    EXPECT_EQ(c.line(10).substr(40), "└──────────┘");
    EXPECT_EQ(c.line(11), "");
    EXPECT_TRUE(rowLooks(c, 41, 8, 10, Look::SelectedFocused)) << "foxtrot";
    key(drop, VK_RETURN);
    EXPECT_EQ(text(drop), "foxtrot");
    EXPECT_EQ(codes(102), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
}

}  // namespace
}  // namespace controls_test
