// Templates laid out in cells: no text cut, no two controls of a row on top
// of each other, the template's order of rows and columns kept, and the
// dialog within the room given.

#include "platform/ui/layout.h"

#include <gtest/gtest.h>

#include "platform/ui/dialog_template.h"

namespace {

using namespace platform::ui;

bool isGroupBox(const ControlTemplate& c) {
    return std::string(c.className) == "BUTTON" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}

TEST(Layout, TextsFitAndNothingOverlaps) {
    struct Case {
        LPCSTR dialog;
        int maxWidth, maxHeight;
    };
    const Case cases[] = {
        {"EDITOR", 78, 22},               // a modal dialog on 80 x 24
        {MAKEINTRESOURCEA(205), 78, 19},  // a page inside the sheet on 80 x 24
        {MAKEINTRESOURCEA(205), 78, 14},  // a short terminal: rows are dropped
    };
    for (const Case& c : cases) {
        const DialogTemplate* t = findDialog(c.dialog);
        ASSERT_NE(t, nullptr);
        DialogLayout l = layoutDialog(*t, c.maxWidth, c.maxHeight);
        std::string name = IS_INTRESOURCE(c.dialog) ? std::to_string(reinterpret_cast<ULONG_PTR>(c.dialog)) : c.dialog;
        name += " in " + std::to_string(c.maxWidth) + "x" + std::to_string(c.maxHeight);
        EXPECT_LE(l.width, c.maxWidth) << name;
        EXPECT_LE(l.height, c.maxHeight) << name;
        for (int i = 0; i < t->controlCount; ++i) {
            const ControlTemplate& a = t->controls[i];
            const Rect& ra = l.controls[static_cast<size_t>(i)];
            EXPECT_GE(ra.w, neededColumns(a)) << name << ": \"" << a.text << "\" is cut";
            EXPECT_LE(ra.x + ra.w, l.width) << name << ": \"" << a.text << "\" runs off the dialog";
            for (int j = i + 1; j < t->controlCount; ++j) {
                const ControlTemplate& b = t->controls[j];
                const Rect& rb = l.controls[static_cast<size_t>(j)];
                if (isGroupBox(a) || isGroupBox(b)) continue;
                bool rows = ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
                bool cols = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w;
                EXPECT_FALSE(rows && cols)
                    << name << ": \"" << a.text << "\" (" << a.id << ") overlaps \"" << b.text << "\" (" << b.id << ")";
                // Order kept: what stood left or above still does.
                if (a.x + a.cx <= b.x) {
                    EXPECT_LE(ra.x + ra.w, rb.x + 1) << name << ": " << a.id << " / " << b.id;
                }
                if (a.y + a.cy <= b.y && ra.h == 1 && rb.h == 1) {
                    EXPECT_LE(ra.y, rb.y) << name;
                }
            }
        }
    }
}

TEST(Layout, TallControlsKeepTheirRows) {
    // The Paths-like page: the list of paths and the group box span rows.
    const DialogTemplate* t = findDialog(MAKEINTRESOURCEA(205));
    ASSERT_NE(t, nullptr);
    DialogLayout l = layoutDialog(*t, 78, 19);
    EXPECT_GE(l.controls[0].h, 8) << "the simple combo keeps its list";
    EXPECT_GE(l.controls[5].h, 5) << "the group box frames its rows";
}

TEST(Layout, LabelsShareTheRowOfTheirFields) {
    const DialogTemplate* t = findDialog("EDITOR");
    ASSERT_NE(t, nullptr);
    DialogLayout l = layoutDialog(*t, 78, 22);
    auto rowOf = [&](int index) { return l.controls[static_cast<size_t>(index)].y; };
    // "Local Path:" with field 101, "Group or User:" with 106,
    // "Accessible Location:" with 107 (indices in the template).
    EXPECT_EQ(rowOf(2), rowOf(4));
    EXPECT_EQ(rowOf(10), rowOf(12));
    EXPECT_EQ(rowOf(11), rowOf(13));
    EXPECT_NE(rowOf(12), rowOf(13)) << "two fields a row apart stay apart";
}

// Two lists side by side share the extra columns, the first taking the odd
// one; what lies right of or below a list moves by what it grew, and the
// field and buttons keep their size.
TEST(Layout, GrownListsShareTheRoomAndTheRestMoves) {
    const DialogTemplate* t = findDialog("FINDER");
    ASSERT_NE(t, nullptr);
    const DialogLayout l = layoutDialog(*t, 78, 22);
    const DialogLayout g = grownLayout(*t, l, 11, 7);
    EXPECT_EQ(g.width, l.width + 11);
    EXPECT_EQ(g.height, l.height + 7);
    struct Expect {
        int index, dx, dy, dw, dh;
    };
    const Expect expected[] = {
        {0, 0, 0, 6, 7},  // the list box
        {1, 6, 0, 5, 7},  // the simple combo right of it
        {2, 0, 7, 0, 0},  // the field below
        {3, 0, 7, 0, 0},  // OK
        {4, 6, 7, 0, 0},  // Cancel, below and right of the first list
    };
    for (const Expect& e : expected) {
        const Rect &was = l.controls[static_cast<size_t>(e.index)], &now = g.controls[static_cast<size_t>(e.index)];
        EXPECT_EQ(now.x - was.x, e.dx) << e.index;
        EXPECT_EQ(now.y - was.y, e.dy) << e.index;
        EXPECT_EQ(now.w - was.w, e.dw) << e.index;
        EXPECT_EQ(now.h - was.h, e.dh) << e.index;
    }
    const DialogLayout same = grownLayout(*t, l, 0, 0);
    for (size_t i = 0; i < l.controls.size(); ++i) {
        EXPECT_TRUE(same.controls[i].x == l.controls[i].x && same.controls[i].w == l.controls[i].w &&
                    same.controls[i].y == l.controls[i].y && same.controls[i].h == l.controls[i].h)
            << "no room, no change: " << i;
    }
}

}  // namespace
