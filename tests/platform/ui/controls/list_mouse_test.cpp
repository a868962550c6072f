// Clicks and the wheel on lists as a user gives them: from the scripted
// front end through the window manager's pump to the control under the
// pointer, or to the open drop-down list that holds the capture. Where on
// a row the click lands must not matter; the scroll bar's column scrolls
// and never selects.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/ui/controls/list_view.h"

namespace controls_test {
namespace {

enum Id { kList = 100, kShortList, kSimple, kShortSimple, kDropDown, kDropUp };

class ListMouseTest : public ControlTest {
protected:
    // The lists of every case, on the fixture's parent (60 by 20 from the
    // desktop's corner), of twenty items "item 0" on, the short ones two:
    //   kList        x 2..15,  rows 1..5,  scroll bar at x 15
    //   kShortList   x 2..15,  rows 8..11, two items
    //   kSimple      x 20..33, field at row 1, list rows 2..6, bar at x 33
    //   kShortSimple x 20..33, field at row 8, list rows 9..12, two items
    //   kDropDown    x 40..53, row 1; open, a frame on rows 2..11 and x 40..53
    //                around list rows 3..10 of x 41..52, bar at x 52
    //   kDropUp      x 40..53, row 18; open, list rows 9..16 above it, framed
    void makeLists() {
        list = fill(make("LISTBOX", LBS_NOTIFY | WS_TABSTOP, {2, 1, 14, 5}, "", kList), LB_ADDSTRING, 20);
        fill(make("LISTBOX", LBS_NOTIFY, {2, 8, 14, 4}, "", kShortList), LB_ADDSTRING, 2);
        simple = fill(make("COMBOBOX", CBS_SIMPLE, {20, 1, 14, 6}, "", kSimple), CB_ADDSTRING, 20);
        fill(make("COMBOBOX", CBS_SIMPLE, {20, 8, 14, 5}, "", kShortSimple), CB_ADDSTRING, 2);
        dropDown = fill(make("COMBOBOX", CBS_DROPDOWNLIST, {40, 1, 14, 1}, "", kDropDown), CB_ADDSTRING, 20);
        fill(make("COMBOBOX", CBS_DROPDOWNLIST, {40, 18, 14, 1}, "", kDropUp), CB_ADDSTRING, 20);
        // Items 5 to 9 in view, 7 selected; the simple combo shows 3 to 7;
        // the drop-down opens on 5 to 12, its selection the last row.
        send(list, LB_SETTOPINDEX, 5);
        send(list, LB_SETCURSEL, 7);
        send(simple, CB_SETCURSEL, 7);
        send(dropDown, CB_SETCURSEL, 12);
    }

    static HWND fill(HWND h, UINT add, int count) {
        for (int i = 0; i < count; ++i) send(h, add, 0, arg(("item " + std::to_string(i)).c_str()));
        return h;
    }

    static Script::Step clickAt(int x, int y) {
        return [x, y](Script& s) { s.clickAt(x, y); };
    }

    HWND list = nullptr, simple = nullptr, dropDown = nullptr;
};

// The seven cells from (x, y) of the desktop as drawn now: an item's text.
std::string shownAt(const Canvas& c, int x, int y) {
    std::string out;
    for (int i = x; i < x + 7; ++i) out += static_cast<char>(c.at(i, y).ch);
    return out;
}

TEST_F(ListMouseTest, AClickSelectsWhereverOnTheRowItLandsAndTheScrollBarOnlyScrolls) {
    struct Case {
        const char* name;
        int id;
        int x, y;
        int sel;               // afterwards
        const char* firstRow;  // the item shown on the list's first row afterwards ("" closed)
        std::vector<int> heard;
    } cases[] = {
        {"list box: the first cell", kList, 2, 2, 6, "item 5 ", {LBN_SELCHANGE}},
        {"list box: a letter in the middle", kList, 5, 4, 8, "item 5 ", {LBN_SELCHANGE}},
        {"list box: the blank right part", kList, 14, 5, 9, "item 5 ", {LBN_SELCHANGE}},
        {"list box: the selected row", kList, 10, 3, 7, "item 5 ", {}},
        {"list box: the bar's track above the thumb", kList, 15, 1, 7, "item 0 ", {}},
        {"list box: the bar's thumb", kList, 15, 2, 7, "item 5 ", {}},
        {"list box: the bar's track below the thumb", kList, 15, 4, 7, "item 10", {}},
        {"list box: below the last item", kShortList, 8, 10, -1, "", {}},
        {"simple combo: the first cell", kSimple, 20, 2, 3, "item 3 ", {CBN_SELCHANGE}},
        {"simple combo: a letter in the middle", kSimple, 24, 3, 4, "item 3 ", {CBN_SELCHANGE}},
        {"simple combo: the blank right part", kSimple, 32, 5, 6, "item 3 ", {CBN_SELCHANGE}},
        {"simple combo: the bar's track above the thumb", kSimple, 33, 2, 7, "item 0 ", {}},
        {"simple combo: the bar's thumb", kSimple, 33, 3, 7, "item 3 ", {}},
        {"simple combo: the bar's track below the thumb", kSimple, 33, 6, 7, "item 8 ", {}},
        {"simple combo: below the last item", kShortSimple, 24, 12, -1, "", {}},
        {"open drop-down: the first cell", kDropDown, 41, 3, 5, "", {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"open drop-down: a letter in the middle", kDropDown, 45, 5, 7, "", {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"open drop-down: the blank right part", kDropDown, 51, 9, 11, "", {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
        {"open drop-down: the selected row", kDropDown, 46, 10, 12, "", {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"open drop-down: the bar's track above the thumb", kDropDown, 52, 4, 12, "item 0 ", {CBN_DROPDOWN}},
        {"open drop-down: the bar's thumb", kDropDown, 52, 6, 12, "item 5 ", {CBN_DROPDOWN}},
        {"open drop-down: the bar's track below the thumb", kDropDown, 52, 10, 12, "item 12", {CBN_DROPDOWN}},
        {"open drop-down: its frame closes it, nothing chosen", kDropDown, 40, 5, 12, "", {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"drop-down open above its row: the first cell",
         kDropUp,
         41,
         11,
         2,
         "",
         {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLists();
        HWND h = GetDlgItem(parent, c.id);
        SetFocus(h);
        forget();
        std::vector<Script::Step> steps;
        if (c.id == kDropDown) steps.push_back(clickAt(41, 1));  // opens it
        if (c.id == kDropUp) steps.push_back(clickAt(41, 18));
        steps.push_back(clickAt(c.x, c.y));
        run(steps);
        const bool combo = c.id != kList && c.id != kShortList;
        EXPECT_EQ(send(h, combo ? CB_GETCURSEL : LB_GETCURSEL), c.sel);
        EXPECT_EQ(codes(c.id), c.heard);
        const bool open = c.id == kDropDown && *c.firstRow;
        EXPECT_EQ(send(h, CB_GETDROPPEDSTATE) != 0, open);
        EXPECT_EQ(platform::ui::capture() == h, open);
        if (*c.firstRow) {
            const int x = c.id == kList ? 2 : c.id == kSimple ? 20 : 41;
            EXPECT_EQ(shownAt(paint(), x, c.id == kList ? 1 : c.id == kSimple ? 2 : 3), c.firstRow);
        }
        for (int id = kList; id <= kDropUp; ++id) DestroyWindow(GetDlgItem(parent, id));
    }
}

// Press on the thumb, move with the button held, release: on each kind of
// list the thumb follows the pointer's row (the column does not matter),
// the ends of the bar and anywhere beyond them show the first and the last
// item, the selection stays, and the release ends the drag wherever it
// lands; an open drop-down list stays open through it, and a press outside
// it still closes it.
TEST_F(ListMouseTest, DraggingTheThumbScrollsTheViewOnly) {
    struct Case {
        const char* name;
        int id;
        int x, firstRow, rows, barX;  // the list's first column and row, its rows, the bar's column
        int thumbRow;                 // where the thumb stands before the drag
        int sel;
        std::vector<int> heard;  // all told, the drop-downs closed by a click outside at the end
    } cases[] = {
        {"list box", kList, 2, 1, 5, 15, 2, 7, {}},
        {"simple combo", kSimple, 20, 2, 5, 33, 3, 7, {}},
        {"open drop-down", kDropDown, 41, 3, 8, 52, 6, 12, {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"drop-down open above its row", kDropUp, 41, 9, 8, 52, 9, -1, {CBN_DROPDOWN, CBN_CLOSEUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLists();
        HWND h = GetDlgItem(parent, c.id);
        const bool dropsDown = c.id == kDropDown || c.id == kDropUp;
        const int last = c.firstRow + c.rows - 1;
        // What the list shows with the pointer dragged to row `y`.
        auto follows = [&](int y) {
            const Canvas screen = paint();
            if (y <= c.firstRow) {
                EXPECT_EQ(shownAt(screen, c.x, c.firstRow), "item 0 ") << "row " << y;
            } else if (y >= last) {
                EXPECT_EQ(shownAt(screen, c.x, last), "item 19") << "row " << y;
            } else {
                EXPECT_EQ(screen.at(c.barX, y).ch, U'\u2588') << "the thumb is not under the pointer at row " << y;
            }
        };
        struct Move {
            int x, y;
        };
        const Move moves[] = {
            {c.barX, c.thumbRow + 1},  // down a row
            {c.barX - 4, last - 1},    // over the items: the row counts, not the column
            {c.barX, last},            // the end of the bar
            {c.barX + 3, last + 4},    // beyond it, outside the list
            {c.barX, c.firstRow + 2},  // up again
            {c.barX, c.firstRow - 1},  // beyond the start
            {c.barX, c.firstRow + 1},  // and back
        };
        SetFocus(h);
        forget();
        std::vector<Script::Step> steps;
        if (c.id == kDropDown) steps.push_back(clickAt(41, 1));
        if (c.id == kDropUp) steps.push_back(clickAt(41, 18));
        steps.push_back([&](Script& s) { s.pressAt(c.barX, c.thumbRow); });
        for (size_t i = 0; i < std::size(moves); ++i)
            steps.push_back([&, i](Script& s) {
                EXPECT_EQ(platform::ui::capture(), h) << "the drag holds the mouse";
                if (i > 0) follows(moves[i - 1].y);
                s.moveTo(moves[i].x, moves[i].y);
            });
        const Move& lastMove = moves[std::size(moves) - 1];
        steps.push_back([&](Script& s) {
            follows(lastMove.y);
            s.releaseAt(58, 19);  // outside every list
        });
        std::string shown;
        steps.push_back([&](Script& s) {
            EXPECT_EQ(platform::ui::capture() == h, dropsDown) << "the release ends the drag";
            EXPECT_EQ(send(h, CB_GETDROPPEDSTATE) != 0, dropsDown);
            shown = shownAt(paint(), c.x, c.firstRow);
            s.moveTo(c.barX, last);  // no longer a drag: the view stays
        });
        steps.push_back([&](Script& s) {
            EXPECT_EQ(shownAt(paint(), c.x, c.firstRow), shown);
            if (dropsDown) s.clickAt(58, 19);
        });
        run(steps);
        const bool combo = c.id != kList;
        EXPECT_EQ(send(h, combo ? CB_GETCURSEL : LB_GETCURSEL), c.sel);
        EXPECT_EQ(codes(c.id), c.heard);
        EXPECT_EQ(send(h, CB_GETDROPPEDSTATE), FALSE);
        EXPECT_EQ(platform::ui::capture(), nullptr);
        for (int id = kList; id <= kDropUp; ++id) DestroyWindow(GetDlgItem(parent, id));
    }
}

// Wherever the view stands, the bar has track on each side the list can
// still scroll to, so that a click there pages that way.
TEST(ScrollBarThumb, LeavesTrackOnEachSideTheListCanScrollTo) {
    const int count = 50;
    for (int rows : {2, 3, 5, 8}) {
        const int range = count - rows;
        for (int top = 0; top <= range; ++top) {
            SCOPED_TRACE(testing::Message() << rows << " rows, top " << top);
            const int thumb = platform::ui::thumbRow(top, rows, count);
            ASSERT_GE(thumb, 0);
            ASSERT_LT(thumb, rows);
            EXPECT_EQ(thumb > 0, top > 0);
            if (rows >= 3) {
                EXPECT_EQ(thumb < rows - 1, top < range);
            }
            if (top > 0) {
                EXPECT_GE(thumb, platform::ui::thumbRow(top - 1, rows, count));  // it never moves back
            }
        }
    }
}

// On the items or on the scroll bar alike.
TEST_F(ListMouseTest, TheWheelScrollsThreeRowsAndLeavesTheSelection) {
    makeLists();
    run({
        [&](Script& s) { s.wheel(list, true); },
        [&](Script& s) { s.wheelAt(15, 4, true); },
        [&](Script& s) { s.wheel(simple, true); },
        [&](Script& s) { s.wheelAt(33, 3, false); },
        [&](Script& s) { s.wheelAt(33, 6, false); },
        clickAt(41, 1),
        [&](Script& s) { s.wheelAt(52, 8, false); },
    });
    const Canvas screen = paint();
    EXPECT_EQ(shownAt(screen, 2, 1), "item 11");
    EXPECT_EQ(shownAt(screen, 20, 2), "item 0 ");  // from 3 down three, then up six: no further than the first
    EXPECT_EQ(shownAt(screen, 41, 3), "item 2 ");
    EXPECT_EQ(send(list, LB_GETCURSEL), 7);
    EXPECT_EQ(send(simple, CB_GETCURSEL), 7);
    EXPECT_EQ(send(dropDown, CB_GETCURSEL), 12);
    EXPECT_EQ(codes(kList), std::vector<int>{});
    EXPECT_EQ(codes(kSimple), std::vector<int>{});
}

}  // namespace
}  // namespace controls_test
