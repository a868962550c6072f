// COMBOBOX: a field with a list of choices. The simple kind shows its list
// under the field at all times; the drop-down kinds show one row and open
// their list over whatever lies below (or above, when there is no room).
// CBS_DROPDOWNLIST has no field of its own: it shows the selected item.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/line_edit.h"
#include "platform/ui/controls/list_view.h"
#include "platform/ui/placement.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

enum class Kind { Simple, DropDown, DropDownList };

struct ComboState : ControlState {
    ListModel list;
    LineEdit field{nullptr};
    bool dropped = false;
    int hot = -1;                 // the highlighted item of the open list
    int desktopHeight = INT_MAX;  // as last painted: decides where the list opens
};

// Rows of the open list when the window's rectangle is one row high: the
// dialog layout gives closed drop-downs one row, and the template's height
// does not come along.
constexpr int kDropRows = 8;
// Rows and columns the open list's frame takes, one on each side.
constexpr int kDropFrame = 2;

Kind kindOf(const Window& w) {
    switch (w.style & 3) {
        case CBS_DROPDOWN: return Kind::DropDown;
        case CBS_DROPDOWNLIST: return Kind::DropDownList;
        default: return Kind::Simple;
    }
}

bool hasField(const Window& w) { return kindOf(w) != Kind::DropDownList; }

// The columns of the closed row given to the mark that opens the list.
int markWidth(const Window& w) { return kindOf(w) == Kind::Simple ? 0 : w.rect.w >= 4 ? 2 : 1; }

ComboState& stateOf(Window& w) {
    ComboState& s = controlState<ComboState>(w);
    LineEdit& f = s.field;
    f.rebind(&w.text);
    f.options.autoScroll = (w.style & CBS_AUTOHSCROLL) != 0;
    f.width = std::max(1, w.rect.w - markWidth(w));
    return s;
}

// The rows free below and above a drop-down's field, inside the frame of
// the window it lies in: the open list stays within its dialog.
struct DropRoom {
    int below, above;
};
DropRoom dropRoom(const Window& w, const ComboState& s) {
    const Rect on = screenRect(&w);
    const Window* top = topLevelOf(const_cast<Window*>(&w));
    Rect inside = top && top != &w ? screenRect(top) : Rect{0, 0, 0, s.desktopHeight};
    if (top && top != &w && !top->child()) inside = {inside.x + 1, inside.y + 1, inside.w - 2, inside.h - 2};
    const int bottom = std::min(inside.y + inside.h, s.desktopHeight);
    return {std::max(0, bottom - (on.y + 1)), std::max(0, on.y - std::max(0, inside.y))};
}

// Rows of the list: under the field of a simple combo, or the open list,
// as many as fit below the field or, failing that, above it.
int listRows(const Window& w, const ComboState& s) {
    if (kindOf(w) == Kind::Simple) return std::max(1, w.rect.h - 1);
    const int wanted =
        std::max(1, std::min(w.rect.h > 1 ? std::max(3, w.rect.h - 1) : kDropRows, s.list.items.count()));
    const DropRoom room = dropRoom(w, s);
    if (wanted + kDropFrame <= room.below || wanted + kDropFrame <= room.above) return wanted;
    return std::max(1, std::max(room.below, room.above) - kDropFrame);
}

// The open list, relative to the control: below its row, or above it when
// only there it fits, or has more room.
Rect dropRect(const Window& w, const ComboState& s) {
    const int rows = listRows(w, s), width = std::max(1, w.rect.w - kDropFrame);
    const DropRoom room = dropRoom(w, s);
    if (rows + kDropFrame > room.below && room.above > room.below) return {1, -rows - 1, width, rows};
    return {1, 2, width, rows};
}

// The open list's frame, around its rows: the list never runs into the
// labels beside it, even where a terminal has no colours to tell them apart.
Rect dropFrame(const Rect& rows) { return {rows.x - 1, rows.y - 1, rows.w + 2, rows.h + 2}; }

// Where the list is drawn, relative to the control: under a simple combo's
// field, or the open list.
Rect shownList(const Window& w, const ComboState& s) {
    return kindOf(w) == Kind::Simple ? Rect{0, 1, w.rect.w, listRows(w, s)} : dropRect(w, s);
}

std::optional<ItemOp> itemOpOf(UINT msg) {
    switch (msg) {
        case CB_ADDSTRING: return ItemOp::Add;
        case CB_INSERTSTRING: return ItemOp::Insert;
        case CB_DELETESTRING: return ItemOp::Delete;
        case CB_RESETCONTENT: return ItemOp::Reset;
        case CB_GETCOUNT: return ItemOp::Count;
        case CB_GETLBTEXT: return ItemOp::GetText;
        case CB_GETLBTEXTLEN: return ItemOp::GetTextLength;
        case CB_FINDSTRING: return ItemOp::Find;
        case CB_FINDSTRINGEXACT: return ItemOp::FindExact;
        case CB_GETITEMDATA: return ItemOp::GetData;
        case CB_SETITEMDATA: return ItemOp::SetData;
        default: return std::nullopt;
    }
}

// Makes `index` (-1: none) the selection and shows its text, without a
// word to the parent. A field gets the caret at the end of the text when
// the user chose it, at the start when the program did.
void select(Window& w, ComboState& s, int index, bool byUser) {
    s.list.sel = s.list.items.valid(index) ? index : -1;
    std::string text = s.list.sel >= 0 ? std::string(s.list.items.textAt(s.list.sel)) : std::string();
    if (hasField(w)) {
        s.field.setText(text);
        if (byUser) s.field.setCaret(text.size());
    } else {
        w.text = std::move(text);
    }
    s.list.top = scrollToShow(s.list.top, s.list.sel, listRows(w, s), s.list.items.count());
}

// A selection the user made: CBN_SELCHANGE when it changed.
void userSelect(Window& w, ComboState& s, int index) {
    if (index == s.list.sel) return;
    select(w, s, index, true);
    notifyParent(w, CBN_SELCHANGE);
}

// After the field's text changed: the item it names (ASCII case ignored)
// is the selection, the one selected if it still matches, else none.
void selectionFollowsText(Window& w, ComboState& s) {
    ListModel& m = s.list;
    if (!(m.items.valid(m.sel) && compareNoCase(m.items.textAt(m.sel), w.text) == 0))
        m.sel = m.items.find(-1, w.text, true);
    m.top = scrollToShow(m.top, m.sel, listRows(w, s), m.items.count());
    if (s.dropped) s.hot = m.sel;
}

void open(Window& w, ComboState& s) {
    if (kindOf(w) == Kind::Simple || s.dropped) return;
    HWND h = w.handle;
    notifyParent(w, CBN_DROPDOWN);  // the parent may fill the list now
    Window* again = windowOf(h);
    if (!again) return;
    ComboState& st = stateOf(*again);
    st.dropped = true;
    st.hot = st.list.sel;
    st.list.top = scrollToShow(st.list.top, st.hot, listRows(*again, st), st.list.items.count());
    setCapture(h);
}

// Closes the open list; with `choose`, its highlighted item becomes the
// selection (CBN_SELCHANGE when that is a change).
void close(Window& w, ComboState& s, bool choose) {
    if (!s.dropped) return;
    s.dropped = false;
    letGo(s.list);
    if (capture() == w.handle) releaseCapture();
    const bool changed = choose && s.hot >= 0 && s.hot != s.list.sel;
    if (changed) select(w, s, s.hot, true);
    HWND h = w.handle;
    notifyParent(w, CBN_CLOSEUP);
    if (Window* again = windowOf(h); again && changed) notifyParent(*again, CBN_SELCHANGE);
}

// After the user changed the field's text: the list goes to the first item
// that begins with it (ASCII case ignored), which becomes the selection,
// so that what acts on the selection acts on the item found; a text that
// begins no item, or none, selects none. The parent hears of the edit,
// then of the selection when it moved.
void report(Window& w, ComboState& s, EditResult r) {
    if (r != EditResult::Changed) return;
    ListModel& m = s.list;
    const int before = m.sel;
    m.sel = w.text.empty() ? -1 : m.items.find(-1, w.text, false);
    m.top = scrollToShow(m.top, m.sel, listRows(w, s), m.items.count());
    if (s.dropped) s.hot = m.sel;
    const bool moved = m.sel != before;
    HWND h = w.handle;
    notifyParent(w, CBN_EDITCHANGE);
    Window* again = windowOf(h);
    if (again && moved) notifyParent(*again, CBN_SELCHANGE);
}

// Keys while the list is open: moving in it, choosing, closing. Tab closes
// choosing and then moves on as Tab does.
void keyWhileOpen(Window& w, ComboState& s, int vk) {
    const int count = s.list.items.count(), rows = listRows(w, s);
    if (auto to = keyTarget(vk, s.hot, count, rows)) {
        if (vk == VK_UP || vk == VK_DOWN) {
            if (altDown()) return close(w, s, true);
        }
        s.hot = *to;
        s.list.top = scrollToShow(s.list.top, s.hot, rows, count);
        return;
    }
    switch (vk) {
        case VK_RETURN:
        case VK_F4: return close(w, s, true);
        case VK_ESCAPE: return close(w, s, false);
        case VK_TAB: {
            HWND h = w.handle;
            close(w, s, true);
            Window* again = windowOf(h);
            if (!again) return;
            MSG m{h, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
            dialogMessage(topLevelOf(again)->handle, m);
            return;
        }
        default:
            if (!hasField(w)) return;
            if (vk == VK_BACK) report(w, s, s.field.backspace());
            else if (vk == VK_DELETE) report(w, s, s.field.deleteForward());
            else s.field.moveKey(vk);
    }
}

void keyWhileClosed(Window& w, ComboState& s, int vk) {
    const Kind kind = kindOf(w);
    if (kind != Kind::Simple && (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && altDown()))) return open(w, s);
    // The list's keys: all of them without a field; with one, Home, End,
    // Left and Right belong to the field, and Ctrl+Home and Ctrl+End go to
    // the list's ends.
    const bool listKey = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
        ((vk == VK_HOME || vk == VK_END) && (kind == Kind::DropDownList || ctrlDown()));
    if (kind == Kind::DropDownList && (vk == VK_LEFT || vk == VK_RIGHT)) vk = vk == VK_LEFT ? VK_UP : VK_DOWN;
    if (listKey || kind == Kind::DropDownList) {
        if (auto to = keyTarget(vk, s.list.sel, s.list.items.count(), listRows(w, s))) userSelect(w, s, *to);
        return;
    }
    if (vk == VK_BACK) report(w, s, s.field.backspace());
    else if (vk == VK_DELETE) report(w, s, s.field.deleteForward());
    else s.field.moveKey(vk);
}

void typed(Window& w, ComboState& s, char32_t ch) {
    if (hasField(w)) return report(w, s, s.field.type(ch));
    // Without a field the letters type ahead in the list.
    const int found = s.list.typing.next(s.list.items, s.dropped ? s.hot : s.list.sel, ch);
    if (found < 0) return;
    if (!s.dropped) return userSelect(w, s, found);
    s.hot = found;
    s.list.top = scrollToShow(s.list.top, found, listRows(w, s), s.list.items.count());
}

// A click in a list drawn in `r` (relative to the control) at `p`: the
// item under it, or -1; a click on the scroll bar moves the view instead.
int listClick(ComboState& s, const Rect& r, Point p) {
    return clickInList({p.x - r.x, p.y - r.y}, s.list.top, r.h, r.w, s.list.items.count());
}

// A press at `p` on the thumb of the list drawn in `r`: the drag begins.
bool grabsThumb(ComboState& s, const Rect& r, Point p) { return grabThumb(s.list, {p.x - r.x, p.y - r.y}, r.h, r.w); }

void mouseWhileOpen(Window& w, ComboState& s, Point p) {
    const Rect r = dropRect(w, s);
    if (r.contains(p)) {
        if (grabsThumb(s, r, p)) return;  // the open list holds the mouse already
        int index = listClick(s, r, p);
        if (index < 0) return;  // the scroll bar, or a blank row
        s.hot = index;
        return close(w, s, true);
    }
    // On the closed row itself, or anywhere else: closed, nothing chosen.
    close(w, s, false);
}

void mouseWhileClosed(HWND h, Point p, bool doubleClick) {
    SetFocus(h);
    Window* w = windowOf(h);
    if (!w) return;
    ComboState& s = stateOf(*w);
    const Kind kind = kindOf(*w);
    // A drag whose release never came ends with the next press.
    letGo(s.list);
    if (capture() == h) releaseCapture();
    if (p.y == 0 && hasField(*w) && p.x < w->rect.w - markWidth(*w)) {
        s.field.setCaret(s.field.positionAt(p.x, true));
        return;
    }
    if (kind != Kind::Simple) {
        if (p.y == 0) open(*w, s);
        return;
    }
    const Rect list = shownList(*w, s);
    if (grabsThumb(s, list, p)) return setCapture(h);  // until the button is released
    int index = listClick(s, list, p);
    if (index < 0) return;
    userSelect(*w, s, index);
    if (doubleClick && (w = windowOf(h))) notifyParent(*w, CBN_DBLCLK);
}

}  // namespace

LRESULT CALLBACK comboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    if (auto op = itemOpOf(msg)) {
        // Item messages come by the thousand when a list is filled: only
        // emptying the list needs the field bound, only a delete the rows.
        ComboState& s = *op == ItemOp::Reset ? stateOf(*w) : controlState<ComboState>(*w);
        ListModel& m = s.list;
        const int before = m.sel;
        LRESULT r = itemOperation(m, *op, wp, lp, *op == ItemOp::Delete ? listRows(*w, s) : 0);
        // Emptied, a simple combo's field is cleared too; a drop-down
        // list shows nothing once its selected item is gone.
        if (*op == ItemOp::Reset && r != CB_ERR && hasField(*w)) s.field.setText("");
        if (!hasField(*w) && before >= 0 && m.sel < 0) w->text.clear();
        if (s.dropped && !m.items.valid(s.hot)) s.hot = m.sel;
        return r;
    }
    ComboState& s = stateOf(*w);
    ListModel& m = s.list;
    const int index = static_cast<int>(wp);
    switch (msg) {
        case WM_CREATE:
            m.items = ItemList((w->style & CBS_SORT) != 0);
            if (hasField(*w)) s.field.setText(std::string(w->text));
            else w->text.clear();  // its text is that of the selected item, and none is
            return 0;
        case WM_DESTROY:
            if (capture() == h) releaseCapture();
            return 0;
        case WM_ENABLE:
            if (!wp) close(*w, s, false);  // a disabled combo keeps no list open
            return 0;
        case WM_GETDLGCODE:
            // Open, Enter and Esc are the list's, not the dialog's.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETTEXT: {
            const char* text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
            if (hasField(*w)) {
                s.field.setText(text);
                selectionFollowsText(*w, s);
                return TRUE;
            }
            int found = m.items.find(-1, text, true);
            if (found < 0) return CB_ERR;
            select(*w, s, found, false);
            return TRUE;
        }
        case CB_SETSOURCE: {
            const bool again = showSource(m, reinterpret_cast<const ITEMSOURCE*>(lp), index, listRows(*w, s));
            // A field keeps its text as the items change, and is emptied with
            // them; without one the text is the selected item's.
            if (!hasField(*w)) w->text = m.sel >= 0 ? std::string(m.items.textAt(m.sel)) : std::string();
            else if (!again) s.field.setText("");
            if (s.dropped) s.hot = again && m.items.valid(s.hot) ? s.hot : m.sel;
            return CB_OKAY;
        }
        case CB_GETCURSEL: return m.sel;
        case CB_SETCURSEL:
            // Never a notification: the program chose it. A bad index clears.
            select(*w, s, index, false);
            return m.items.valid(index) ? index : CB_ERR;
        case CB_SELECTSTRING: {
            int found = m.items.find(index, lp ? reinterpret_cast<LPCSTR>(lp) : "", false);
            if (found >= 0) select(*w, s, found, false);
            return found;
        }
        case CB_SHOWDROPDOWN:
            if (wp) open(*w, s);
            else close(*w, s, false);
            return TRUE;
        case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
        case CB_LIMITTEXT:
            // Cuts a longer text at once, as a text set later is cut. A
            // drop-down list has no field: its text is its item's.
            if (hasField(*w) && s.field.setLimit(wp)) selectionFollowsText(*w, s);
            return TRUE;
        case CB_GETEDITSEL: {
            DWORD at = hasField(*w) ? static_cast<DWORD>(s.field.caret()) : 0;
            if (wp) *reinterpret_cast<DWORD*>(wp) = at;
            if (lp) *reinterpret_cast<DWORD*>(lp) = at;
            return MAKELONG(at, at);
        }
        case CB_SETEDITSEL: {
            if (!hasField(*w)) return CB_ERR;
            short start = static_cast<short>(LOWORD(lp)), end = static_cast<short>(HIWORD(lp));
            if (start != -1) s.field.setCaret(end < 0 ? w->text.size() : static_cast<size_t>(end));
            return TRUE;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            if (!reallyEnabled(w)) return 0;
            int vk = static_cast<int>(wp);
            // WM_SYSKEYDOWN carries Alt: only Alt+Up and Alt+Down mean something here.
            if (msg == WM_SYSKEYDOWN) {
                if (vk != VK_UP && vk != VK_DOWN) return DefWindowProcA(h, msg, wp, lp);
                if (s.dropped) close(*w, s, true);
                else open(*w, s);
                return 0;
            }
            if (s.dropped) keyWhileOpen(*w, s, vk);
            else keyWhileClosed(*w, s, vk);
            return 0;
        }
        case WM_CHAR:
            if (!reallyEnabled(w) || wp < 0x20 || wp == 0x7f) return 0;
            typed(*w, s, static_cast<char32_t>(wp));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!reallyEnabled(w)) return 0;
            if (s.dropped) mouseWhileOpen(*w, s, mousePoint(lp));
            else mouseWhileClosed(h, mousePoint(lp), msg == WM_LBUTTONDBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            if (capture() == h && (wp & MK_LBUTTON)) {
                const Rect r = shownList(*w, s);
                dragThumb(m, mousePoint(lp).y - r.y, r.h);
            }
            return 0;
        case WM_LBUTTONUP:
            // The drag ends; an open list keeps the mouse as long as it is open.
            if (letGo(m) && !s.dropped && capture() == h) releaseCapture();
            return 0;
        case WM_MOUSEWHEEL:
            if (kindOf(*w) == Kind::Simple || s.dropped)
                m.top = wheelTop(m.top, static_cast<short>(HIWORD(wp)), listRows(*w, s), m.items.count());
            return 0;
        case WM_SETFOCUS:
            if (hasField(*w)) s.field.setCaret(s.field.caret());
            notifyParent(*w, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            close(*w, s, false);
            if ((w = windowOf(h))) notifyParent(*w, CBN_KILLFOCUS);
            return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

ListModel* comboBoxModel(Window& w) { return &stateOf(w).list; }

ComboListShown comboListShown(Window& w) {
    ComboState& s = stateOf(w);
    const bool simple = kindOf(w) == Kind::Simple;
    if (!simple && !s.dropped) return {};
    return {true, shownList(w, s), s.list.top, simple ? s.list.sel : s.hot};
}

void comboBoxChoose(Window& w, int index) {
    ComboState& s = stateOf(w);
    if (!s.dropped) return userSelect(w, s, index);
    s.hot = index;
    s.list.top = scrollToShow(s.list.top, index, listRows(w, s), s.list.items.count());
}

std::string comboBoxCutRow(Window& w) {
    ComboState& s = stateOf(w);
    // Closed, a drop-down list's row is its text; a field scrolls instead.
    const int rowWidth = w.rect.w - markWidth(w);
    if (kindOf(w) == Kind::DropDownList && !s.dropped) return columns(w.text) > rowWidth ? w.text : "";
    if (kindOf(w) == Kind::DropDown && !s.dropped) return {};
    const Rect r = shownList(w, s);
    return cutRow(s.list, s.dropped ? s.hot : s.list.sel, r.h, r.w);
}

void paintComboBox(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    ComboState& s = stateOf(w);
    s.desktopHeight = c.height();
    const bool enabled = reallyEnabled(&w), focused = hasFocus(w);
    const Look fieldLook = !enabled ? Look::Disabled : focused ? Look::FieldFocused : Look::Field;
    const Rect row{area.x, area.y, area.w - markWidth(w), 1};
    if (hasField(w)) {
        s.field.paint(c, row, fieldLook, focused);
    } else {
        c.fill(row, U' ', fieldLook);
        int used = c.textCut(row.x, row.y, w.text, fieldLook, row.w);
        if (focused) c.underline(row.x, row.y, std::max(used, 1));
    }
    if (kindOf(w) == Kind::Simple) {
        const Rect list{area.x, area.y + 1, area.w, area.h - 1};
        s.list.top = clampTop(s.list.top, list.h, s.list.items.count());
        ListLooks looks =
            enabled ? ListLooks{Look::Field, Look::Selected, false} : ListLooks{Look::Disabled, Look::Disabled, false};
        if (list.h > 0) paintRows(c, list, s.list.items, s.list.top, s.list.sel, looks);
        return;
    }
    if (markWidth(w) == 2) c.put(area.x + area.w - 2, area.y, U' ', fieldLook);
    c.put(area.x + area.w - 1, area.y, U'\u25bc', fieldLook);
    if (!s.dropped) return;
    // The open list lies over every window; it is drawn when they are.
    HWND h = w.handle;
    paintOnTop([h](Canvas& canvas) {
        Window* cw = windowOf(h);
        if (!cw) return;
        ComboState& st = stateOf(*cw);
        if (!st.dropped) return;
        Rect r = dropRect(*cw, st);
        const Rect on = screenRect(cw);
        r.x += on.x;
        r.y += on.y;
        st.list.top = clampTop(st.list.top, r.h, st.list.items.count());
        const Rect frame = dropFrame(r);
        canvas.shade(shadowRight(frame));
        // Open above, the shadow below would fall on the combo's own row.
        if (r.y > on.y) canvas.shade(shadowBelow(frame));
        canvas.fill(frame, U' ', Look::Field);
        canvas.box(frame, Look::Frame);
        paintRows(canvas, r, st.list.items, st.list.top, st.hot, {Look::Field, Look::SelectedFocused, true});
    });
}

}  // namespace platform::ui
