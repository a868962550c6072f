// LISTBOX: a list of items with at most one selected, every row of its
// area showing one item.
#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/list_view.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

// Keeps a list's items, selection, first visible row and thumb drag in one ListModel per window,
// and turns window messages into changes of it. listBoxProc hands item messages to the shared
// itemOperation, while keys, typed letters and clicks go through userSelect, which tells the
// parent of a change when the style asks for it. Selections made by LB_ messages call select
// directly and stay silent. paintListBox draws from the same model and may correct its top row.
struct ListBoxState : ControlState {
    ListModel list;
};

int rowsOf(const Window& w) { return w.rect.h > 0 ? w.rect.h : 1; }

bool notifies(const Window& w) { return (w.style & LBS_NOTIFY) != 0; }

std::optional<ItemOp> itemOpOf(UINT msg) {
    switch (msg) {
        case LB_ADDSTRING: return ItemOp::Add;
        case LB_INSERTSTRING: return ItemOp::Insert;
        case LB_DELETESTRING: return ItemOp::Delete;
        case LB_RESETCONTENT: return ItemOp::Reset;
        case LB_GETCOUNT: return ItemOp::Count;
        case LB_GETTEXT: return ItemOp::GetText;
        case LB_GETTEXTLEN: return ItemOp::GetTextLength;
        case LB_FINDSTRING: return ItemOp::Find;
        case LB_FINDSTRINGEXACT: return ItemOp::FindExact;
        case LB_GETITEMDATA: return ItemOp::GetData;
        case LB_SETITEMDATA: return ItemOp::SetData;
        default: return std::nullopt;
    }
}

// Selects `index` and brings it into view; true when the selection changed.
bool select(Window& w, ListModel& m, int index) {
    bool changed = index != m.sel;
    m.sel = index;
    // Moves the view only as far as needed: with top 0 and 5 rows, index 7 gives top 3. An index
    // of -1 only clamps the top.
    m.top = scrollToShow(m.top, index, rowsOf(w), m.items.count());
    return changed;
}

// A selection the user made: the parent hears of it when it changed.
void userSelect(Window& w, int index) {
    // select comes first so that the selection moves even without LBS_NOTIFY, and the parent's
    // handler already finds the new one.
    if (select(w, controlState<ListBoxState>(w).list, index) && notifies(w)) notifyParent(w, LBN_SELCHANGE);
}

// A click or double click at `p`: the focus first, then the item under it
// is selected, or the scroll bar moves the view, or its thumb is taken
// (with the mouse, until the button is released). Returns the item
// clicked, or -1.
int clickAt(HWND h, Point p) {
    SetFocus(h);
    // Looked up only after SetFocus, whose notifications run parent code that may destroy the
    // window.
    Window* w = windowOf(h);
    if (!w) return -1;
    ListModel& m = controlState<ListBoxState>(*w).list;
    // Also clears the dragging flag when the press misses the thumb, which ends a stale drag.
    if (grabThumb(m, p, rowsOf(*w), w->rect.w)) {
        setCapture(h);
        return -1;
    }
    if (capture() == h) releaseCapture();  // a drag whose release never came
    int index = clickInList(p, m.top, rowsOf(*w), w->rect.w, m.items.count());
    if (index >= 0) userSelect(*w, index);
    return index;
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    ListModel& m = controlState<ListBoxState>(*w).list;
    // Only a delete needs the row count: with 10 items, 4 rows and top 6, removing one pulls the
    // top back to 5.
    if (auto op = itemOpOf(msg)) return itemOperation(m, *op, wp, lp, *op == ItemOp::Delete ? rowsOf(*w) : 0);
    const int index = static_cast<int>(wp);
    switch (msg) {
        case WM_CREATE: m.items = ItemList((w->style & LBS_SORT) != 0); return 0;
        // Makes dialogMessage leave the arrow keys to WM_KEYDOWN here instead of moving among the
        // group's controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        // The index in wParam counts only when this source is already shown; a different one
        // starts with nothing selected.
        case LB_SETSOURCE: showSource(m, reinterpret_cast<const ITEMSOURCE*>(lp), index, rowsOf(*w)); return LB_OKAY;
        case LB_GETCURSEL: return m.sel;
        case LB_SETCURSEL:
            // Never a notification: the program chose it.
            select(*w, m, m.items.valid(index) ? index : -1);
            // An invalid index has cleared the selection by now, so LB_ERR does not mean that
            // nothing changed.
            return m.items.valid(index) ? index : LB_ERR;
        case LB_SELECTSTRING: {
            int found = m.items.find(index, lp ? reinterpret_cast<LPCSTR>(lp) : "", false);
            if (found >= 0) select(*w, m, found);
            return found;
        }
        case LB_GETTOPINDEX: return m.top;
        case LB_SETTOPINDEX:
            if (!m.items.valid(index)) return LB_ERR;
            // The top may end up lower than asked: index 8 of 10 items in 4 rows gives 6.
            m.top = clampTop(index, rowsOf(*w), m.items.count());
            return LB_OKAY;
        case WM_KEYDOWN:
            if (!reallyEnabled(w)) return 0;
            // Page keys move by the visible rows and stop at the ends: from 7 of 10 items with 5
            // rows, PageDown gives 9.
            if (auto to = keyTarget(static_cast<int>(wp), m.sel, m.items.count(), rowsOf(*w))) userSelect(*w, *to);
            return 0;
        case WM_CHAR: {
            // Control characters such as Backspace, and DEL, must not become part of the typed
            // name.
            if (!reallyEnabled(w) || wp < 0x20 || wp == 0x7f) return 0;
            int found = m.typing.next(m.items, m.sel, static_cast<char32_t>(wp));
            if (found >= 0) userSelect(*w, found);
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (reallyEnabled(w)) clickAt(h, mousePoint(lp));
            return 0;
        case WM_LBUTTONDBLCLK:
            if (!reallyEnabled(w)) return 0;
            // The window is looked up again because the first notification may have destroyed it.
            if (clickAt(h, mousePoint(lp)) >= 0 && (w = windowOf(h)) && notifies(*w)) notifyParent(*w, LBN_DBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            if (capture() == h && (wp & MK_LBUTTON)) dragThumb(m, mousePoint(lp).y, rowsOf(*w));
            return 0;
        case WM_LBUTTONUP:
            // letGo runs first, so the drag ends even if the capture is already lost.
            if (letGo(m) && capture() == h) releaseCapture();
            return 0;
        case WM_MOUSEWHEEL:
            // The cast keeps the sign: -120 scrolls down three rows, where an unsigned 65416 would
            // scroll far up.
            m.top = wheelTop(m.top, static_cast<short>(HIWORD(wp)), rowsOf(*w), m.items.count());
            return 0;
        case WM_SETFOCUS:
            if (notifies(*w)) notifyParent(*w, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (notifies(*w)) notifyParent(*w, LBN_KILLFOCUS);
            return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

ListModel* listBoxModel(Window& w) { return &controlState<ListBoxState>(w).list; }

// Counts as the user's choice, so a changed selection notifies the parent.
void listBoxChoose(Window& w, int index) { userSelect(w, index); }

std::string listBoxCutRow(Window& w) {
    const ListModel& m = controlState<ListBoxState>(w).list;
    return cutRow(m, m.sel, w.rect.h, w.rect.w);
}

void paintListBox(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    ListModel& m = controlState<ListBoxState>(w).list;
    // Stored back, so that clicks and keys after a resize or a change of items start from the top
    // actually drawn.
    m.top = clampTop(m.top, area.h, m.items.count());
    const bool focused = hasFocus(w);
    ListLooks looks{Look::Field, Look::Selected, focused};
    if (!reallyEnabled(&w)) looks = {Look::Disabled, Look::Disabled, false};
    else if (focused) looks = {Look::FieldFocused, Look::SelectedFocused, true};
    paintRows(c, area, m.items, m.top, m.sel, looks);
}

}  // namespace platform::ui
