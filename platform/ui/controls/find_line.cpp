#include "platform/ui/controls/find_line.h"

#include <optional>
#include <string>

#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/item_search.h"
#include "platform/ui/controls/line_edit.h"
#include "platform/ui/controls/list_view.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

constexpr char kLabel[] = " Find: ";

struct FindLineState : ControlState {
    LineEdit field{nullptr};
    HWND list = nullptr;  // what it searches
    HWND back = nullptr;  // the focus to give back
    ItemSearch search;
    std::optional<ItemSearch::Found> found;  // of the last search; none while the line is empty
};

bool isList(const Window* w) {
    return w && (compareNoCase(w->cls->name, "LISTBOX") == 0 || compareNoCase(w->cls->name, "COMBOBOX") == 0);
}

bool shownAndEnabled(const Window* w) { return w && reallyVisible(w) && reallyEnabled(w); }

// The first list shown in `w` and below, in creation order.
Window* firstList(Window* w) {
    for (Window* c : w->children) {
        if (!c->visible() || !c->enabled()) continue;
        if (isList(c)) return c;
        if (Window* deeper = firstList(c)) return deeper;
    }
    return nullptr;
}

bool isListBox(const Window& w) { return compareNoCase(w.cls->name, "LISTBOX") == 0; }

// The list the line searches, and whether it still may.
ListModel* modelOf(Window* list) {
    if (!shownAndEnabled(list)) return nullptr;
    return isListBox(*list) ? listBoxModel(*list) : comboBoxModel(*list);
}

std::string statusOf(const FindLineState& s) {
    if (!s.found) return {};
    if (s.found->item < 0) return "Not found";
    return std::to_string(s.found->place) + " of " + std::to_string(s.found->count);
}

FindLineState& stateOf(Window& w) {
    FindLineState& s = controlState<FindLineState>(w);
    s.field.rebind(&w.text);
    s.field.options.autoScroll = true;
    return s;
}

// The line's row: the bottom edge of the window it lies in, inside the corners.
Rect rowOf(const Window& w) {
    const Window* top = w.parent;
    return top ? Rect{1, top->rect.h - 1, std::max(1, top->rect.w - 2), 1} : w.rect;
}

// Looks for what the line holds and selects the item found.
void look(Window& w, ItemSearch::From from) {
    FindLineState& s = stateOf(w);
    Window* list = windowOf(s.list);
    ListModel* m = modelOf(list);
    if (!m || w.text.empty()) {
        s.found.reset();
        return;
    }
    const ItemSearch::Found f = s.search.find(m->items, w.text, m->sel, from);
    s.found = f;
    if (f.item < 0 || f.item == m->sel) return;
    if (isListBox(*list)) listBoxChoose(*list, f.item);
    else comboBoxChoose(*list, f.item);
}

// Closes the line, the focus back where it was (or, when that control is
// gone, where its window puts it), which takes the line away.
void close(Window& w) {
    HWND self = w.handle, back = stateOf(w).back;
    SetFocus(windowOf(back) ? back : w.parent ? w.parent->handle : nullptr);
    if (windowOf(self)) DestroyWindow(self);
}

}  // namespace

LRESULT CALLBACK findLineProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    FindLineState& s = stateOf(*w);
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        case WM_CHAR:
            if (wp < 0x20 || wp == 0x7f) return 0;
            if (s.field.type(static_cast<char32_t>(wp)) == EditResult::Changed) look(*w, ItemSearch::From::Here);
            return 0;
        case WM_KEYDOWN: {
            const int vk = static_cast<int>(wp);
            switch (vk) {
                case VK_BACK:
                    if (s.field.backspace() == EditResult::Changed) look(*w, ItemSearch::From::Here);
                    return 0;
                case VK_DELETE:
                    if (s.field.deleteForward() == EditResult::Changed) look(*w, ItemSearch::From::Here);
                    return 0;
                case VK_LEFT:
                case VK_RIGHT:
                case VK_HOME:
                case VK_END: s.field.moveKey(vk); return 0;
                case VK_RETURN:
                case VK_F1 + 2: look(*w, shiftDown() ? ItemSearch::From::Previous : ItemSearch::From::Next); return 0;
                case VK_ESCAPE: close(*w); return 0;
                default: {
                    if (vk == 'F' && ctrlDown()) return 0;  // open already
                    // Any other key closes the line, then goes where the focus goes back to.
                    HWND back = s.back;
                    close(*w);
                    if (windowOf(back)) PostMessageA(back, WM_KEYDOWN, wp, lp);
                    return 0;
                }
            }
        }
        case WM_KILLFOCUS:
            // A click elsewhere, or the window closing: the line goes.
            DestroyWindow(h);
            return 0;
        case WM_DESTROY:
            // Before anything can change the list it read from.
            s.search.forget();
            return 0;
        case WM_LBUTTONDOWN: {
            const Point p = mousePoint(lp);
            const int x = p.x - columns(kLabel);
            if (x >= 0) s.field.setCaret(s.field.positionAt(x, true));
            return 0;
        }
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

std::string findLineStatus(HWND line) {
    Window* w = windowOf(line);
    if (!w || !w->cls || w->cls->name != kFindLineClass || !w->state) return {};
    return statusOf(*w->stateAs<FindLineState>());
}

void paintFindLine(Window& w, Canvas& c, const Rect&) {
    FindLineState& s = stateOf(w);
    // Laid out anew each time: the window it lies in may have been resized.
    w.rect = rowOf(w);
    const Rect area = screenRect(&w);
    c.fill(area, U' ', Look::Window);
    int x = area.x + c.text(area.x, area.y, kLabel, Look::Text, area.w);
    const bool missing = s.found && s.found->item < 0;
    const std::string words = statusOf(s);
    const std::string status = words.empty() ? words : " " + words + " ";
    const int statusWidth = std::min(columns(status), std::max(0, area.x + area.w - x - 4));
    const int fieldWidth = std::max(1, area.x + area.w - x - statusWidth - 1);
    s.field.width = fieldWidth;
    s.field.paint(c, {x, area.y, fieldWidth, 1}, Look::FieldFocused, hasFocus(w));
    if (statusWidth > 0)
        c.text(area.x + area.w - statusWidth, area.y, status, missing ? Look::Note : Look::Text, statusWidth);
}

bool openFindLine(Window* top) {
    if (!top) return false;
    Window* focus = windowOf(GetFocus());
    if (focus && compareNoCase(focus->cls->name, kFindLineClass) == 0) return true;
    Window* list = isList(focus) && shownAndEnabled(focus) && topLevelOf(focus) == top ? focus : firstList(top);
    if (!list) return false;
    HWND h = createWindow(0, kFindLineClass, "", WS_CHILD | WS_VISIBLE, {0, 0, 1, 1}, top->handle, 0, nullptr, nullptr);
    Window* w = windowOf(h);
    if (!w) return false;
    w->rect = rowOf(*w);
    w->quickEscape = true;
    FindLineState& s = stateOf(*w);
    s.list = list->handle;
    s.back = focus ? focus->handle : nullptr;
    // A long list's texts are copied while the user types the first letters.
    if (ListModel* m = modelOf(list)) s.search.prepare(m->items);
    SetFocus(h);
    return true;
}

}  // namespace platform::ui
