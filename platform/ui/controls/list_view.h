// What a list box and a combo box's list share beyond their items: where
// keys, clicks and the wheel move the selection and the view, and drawing
// the rows in view. All of it looks only at the rows shown, whatever the
// length of the list.
#pragma once

#include <optional>

#include "platform/ui/canvas.h"
#include "platform/ui/controls/item_list.h"
#include "platform/ui/controls/type_ahead.h"

namespace platform::ui {

// A list with its selection (-1: none), the first item in view, the
// letters typed into it, and whether its scroll bar's thumb is held.
struct ListModel {
    ItemList items;
    int sel = -1;
    int top = 0;
    TypeAhead typing;
    bool dragging = false;
};

// The item messages list boxes and combo boxes share, by what they do.
enum class ItemOp { Add, Insert, Delete, Reset, Count, GetText, GetTextLength, Find, FindExact, GetData, SetData };

// Carries out `op` with the message's wParam and lParam on a list showing
// `rows` rows (only a delete needs them: it may move the top row),
// keeping the selection on its item; returns the message's
// result, -1 (LB_ERR, CB_ERR) for a bad index or nothing found, or for a
// change of the items while they are a source's.
LRESULT itemOperation(ListModel& m, ItemOp op, WPARAM wp, LPARAM lp, int rows);

// LB_SETSOURCE / CB_SETSOURCE on a list showing `rows` rows: `source` in
// place of what the list shows, nothing selected; or, when it is the source
// shown, its items changed and `sel` is the selection now. True for the
// latter.
bool showSource(ListModel& m, const ITEMSOURCE* source, int sel, int rows);

// Where Up, Down, Home, End, PageUp or PageDown (by the rows shown) move
// the selection `sel` (-1: none, which any of them turns into the first
// item, End into the last) in a list of `count` items showing `rows` rows.
// Nothing for any other key, or for an empty list.
std::optional<int> keyTarget(int vk, int sel, int count, int rows);

// The top index kept in range: no blank rows below the last item while
// items are hidden above.
int clampTop(int top, int rows, int count);
// The top index that shows `index`, moving the view as little as possible.
int scrollToShow(int top, int index, int rows, int count);
// The top index after the wheel turned by `delta` (120 a notch, three rows
// each; positive scrolls up).
int wheelTop(int top, int delta, int rows, int count);

// The selection after an item went in at `at` / the one at `at` went out.
int selectionAfterInsert(int sel, int at);
int selectionAfterRemove(int sel, int at);

// A list longer than its rows gives its last column to a scroll bar.
bool hasScrollBar(int count, int rows, int width);
// The row of the scroll bar's thumb: the first only while the first item
// is in view, and (a bar of three rows or more) the last only while the
// last one is, so that there is track to click on the side the list can
// scroll to.
int thumbRow(int top, int rows, int count);
// A click at `p` in a list's view of `rows` rows and `width` columns: the
// item of that row, across the whole width but the scroll bar; -1 below
// the last item, outside the view, or on the scroll bar, where the track
// above or below the thumb moves `top` a page (the rows shown) and the
// thumb leaves it. The selection is the caller's to change.
int clickInList(Point p, int& top, int rows, int width, int count);
// A press at `p` in the list's view of `rows` rows and `width` columns:
// true when it takes the thumb, which is dragged until the button is let go.
bool grabThumb(ListModel& m, Point p, int rows, int width);
// The pointer on row `y` of the view while the thumb is held (above or
// below it: its first or last row): the view follows, its top the one
// that puts the thumb on that row or nearest it.
void dragThumb(ListModel& m, int y, int rows);
// The button let go, or a press that finds a drag whose release never came:
// true when a drag ended.
bool letGo(ListModel& m);

// How the rows of a list are drawn.
struct ListLooks {
    Look face;
    Look selected;
    bool markFocus;  // underline the selected row (the first with none) to show the focus without colours
};

// The whole text of item `index` where a list drawn `rows` rows high and
// `width` columns wide shows it cut; empty where it shows whole, or for no item.
std::string cutRow(const ListModel& m, int index, int rows, int width);

// Draws the rows of `items` from `top` into `area`, the row of `sel` in the
// selected look, and the scroll bar when the list is longer than its rows.
void paintRows(Canvas& c, const Rect& area, const ItemList& items, int top, int sel, const ListLooks& looks);

}  // namespace platform::ui
