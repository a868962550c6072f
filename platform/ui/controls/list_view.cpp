#include "platform/ui/controls/list_view.h"

#include <algorithm>
#include <utility>

#include "platform/ui/text.h"
#include "platform/win32.h"

namespace platform::ui {

LRESULT itemOperation(ListModel& m, ItemOp op, WPARAM wp, LPARAM lp, int rows) {
    // lParam is text only for the adding and finding messages.
    auto text = [lp]() -> std::string_view { return lp ? reinterpret_cast<const char*>(lp) : ""; };
    const int index = static_cast<int>(wp);
    // A source's items are its owner's to change.
    const bool changes = op == ItemOp::Add || op == ItemOp::Insert || op == ItemOp::Delete || op == ItemOp::Reset ||
        op == ItemOp::SetData;
    if (m.items.source() && changes) return -1;
    switch (op) {
        case ItemOp::Add: {
            int at = m.items.add(text());
            m.sel = selectionAfterInsert(m.sel, at);
            return at;
        }
        case ItemOp::Insert: {
            int at = m.items.insert(index, text());
            if (at >= 0) m.sel = selectionAfterInsert(m.sel, at);
            return at;
        }
        case ItemOp::Delete: {
            int left = m.items.remove(index);
            if (left < 0) return -1;
            m.sel = selectionAfterRemove(m.sel, index);
            m.top = clampTop(m.top, rows, left);
            return left;
        }
        case ItemOp::Reset:
            m.items.clear();
            m.typing.reset();
            m.sel = -1;
            m.top = 0;
            return 0;
        case ItemOp::Count: return m.items.count();
        case ItemOp::GetText: {
            // The caller sized the buffer by the text's length, as on the platform.
            if (!m.items.valid(index)) return -1;
            std::string_view t = m.items.textAt(index);
            if (char* out = reinterpret_cast<char*>(lp)) {
                std::copy(t.begin(), t.end(), out);
                out[t.size()] = 0;
            }
            return static_cast<LRESULT>(t.size());
        }
        case ItemOp::GetTextLength:
            return m.items.valid(index) ? static_cast<LRESULT>(m.items.textAt(index).size()) : -1;
        case ItemOp::Find:
        case ItemOp::FindExact: return m.items.find(index, text(), op == ItemOp::FindExact);
        case ItemOp::GetData: return m.items.valid(index) ? m.items.dataAt(index) : -1;
        case ItemOp::SetData:
            if (!m.items.valid(index)) return -1;
            m.items.setDataAt(index, lp);
            return 0;
    }
    return -1;
}

bool showSource(ListModel& m, const ITEMSOURCE* source, int sel, int rows) {
    const bool again = source && source == m.items.source();
    if (again) {
        m.items.reread();
        m.sel = m.items.valid(sel) ? sel : -1;
    } else {
        m.items.setSource(source);
        m.typing.reset();
        m.sel = -1;
        m.top = 0;
    }
    // As after a delete: no blank rows below the last item while items are hidden above.
    m.top = clampTop(m.top, rows, m.items.count());
    return again;
}

std::optional<int> keyTarget(int vk, int sel, int count, int rows) {
    if (count <= 0) return std::nullopt;
    const int page = std::max(1, rows);
    const int last = count - 1;
    int to;
    switch (vk) {
        case VK_UP: to = sel - 1; break;
        case VK_DOWN: to = sel + 1; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = last; break;
        case VK_PRIOR: to = sel - page; break;
        case VK_NEXT: to = sel + page; break;
        default: return std::nullopt;
    }
    if (sel < 0) to = vk == VK_END ? last : 0;
    return std::clamp(to, 0, last);
}

int clampTop(int top, int rows, int count) { return std::clamp(top, 0, std::max(0, count - std::max(1, rows))); }

int scrollToShow(int top, int index, int rows, int count) {
    rows = std::max(1, rows);
    if (index >= 0 && index < top) top = index;
    else if (index >= top + rows) top = index - rows + 1;
    return clampTop(top, rows, count);
}

int wheelTop(int top, int delta, int rows, int count) { return clampTop(top - delta / 120 * 3, rows, count); }

int selectionAfterInsert(int sel, int at) { return sel >= 0 && at <= sel ? sel + 1 : sel; }

int selectionAfterRemove(int sel, int at) { return at == sel ? -1 : at < sel ? sel - 1 : sel; }

bool hasScrollBar(int count, int rows, int width) { return count > rows && rows >= 2 && width >= 3; }

int thumbRow(int top, int rows, int count) {
    const int range = count - rows;
    if (range <= 0 || top <= 0) return 0;
    if (top >= range || rows < 3) return rows - 1;
    // The rows between the ends share the tops between them (1 to range - 1).
    return 1 + static_cast<int>(static_cast<long long>(top - 1) * (rows - 2) / (range - 1));
}

int clickInList(Point p, int& top, int rows, int width, int count) {
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= rows) return -1;
    if (hasScrollBar(count, rows, width) && p.x == width - 1) {
        const int thumb = thumbRow(top, rows, count);
        if (p.y != thumb) top = clampTop(p.y < thumb ? top - rows : top + rows, rows, count);
        return -1;
    }
    const int i = top + p.y;
    return i < count ? i : -1;
}

namespace {

// Whether `p` is on the scroll bar's thumb of such a view.
bool onThumb(Point p, int top, int rows, int width, int count) {
    return hasScrollBar(count, rows, width) && p.x == width - 1 &&
        p.y == thumbRow(clampTop(top, rows, count), rows, count);
}

// The top index while the thumb is dragged with the pointer on row `y`:
// the first and last top at the ends of the bar; `top` itself while the
// thumb is on that row already.
int draggedTop(int y, int top, int rows, int count) {
    const int range = count - rows;
    if (range <= 0 || rows < 2) return 0;
    top = clampTop(top, rows, count);
    const int row = std::clamp(y, 0, rows - 1);
    if (thumbRow(top, rows, count) == row) return top;
    if (row == 0) return 0;
    if (row == rows - 1) return range;
    // The thumb never moves up as the top goes down: halve for the first
    // top whose thumb is on that row or below it, and take the one before
    // when its thumb is nearer (rows no top puts the thumb on).
    int lo = 1, hi = range;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (thumbRow(mid, rows, count) < row) lo = mid + 1;
        else hi = mid;
    }
    if (row - thumbRow(lo - 1, rows, count) < thumbRow(lo, rows, count) - row) --lo;
    return lo;
}

}  // namespace

bool grabThumb(ListModel& m, Point p, int rows, int width) {
    m.dragging = onThumb(p, m.top, rows, width, m.items.count());
    return m.dragging;
}

void dragThumb(ListModel& m, int y, int rows) {
    if (m.dragging) m.top = draggedTop(y, m.top, rows, m.items.count());
}

bool letGo(ListModel& m) { return std::exchange(m.dragging, false); }

namespace {

// The columns a row's text has: all of the view's but a scroll bar's.
int rowTextWidth(int count, int rows, int width) { return hasScrollBar(count, rows, width) ? width - 1 : width; }

}  // namespace

std::string cutRow(const ListModel& m, int index, int rows, int width) {
    const int count = m.items.count();
    if (index < 0 || index >= count) return {};
    const int textWidth = rowTextWidth(count, rows, width);
    const std::string_view text = m.items.textAt(index);
    return columns(text) > textWidth ? std::string(text) : std::string();
}

void paintRows(Canvas& c, const Rect& area, const ItemList& items, int top, int sel, const ListLooks& looks) {
    const int count = items.count();
    const int textWidth = rowTextWidth(count, area.h, area.w);
    for (int row = 0; row < area.h; ++row) {
        const int i = top + row;
        const int y = area.y + row;
        const bool selected = i == sel && i < count;
        const Look look = selected ? looks.selected : looks.face;
        c.fill({area.x, y, textWidth, 1}, U' ', look);
        if (i < count) c.textCut(area.x, y, items.textAt(i), look, textWidth);
        if (looks.markFocus && (selected || (sel < 0 && row == 0))) c.underline(area.x, y, textWidth);
    }
    if (textWidth == area.w) return;  // no scroll bar
    // The thumb stands where the view is in the list, top row to bottom row.
    const int x = area.x + area.w - 1;
    const int thumb = thumbRow(clampTop(top, area.h, count), area.h, count);
    for (int row = 0; row < area.h; ++row) c.put(x, area.y + row, row == thumb ? U'\u2588' : U'\u2591', looks.face);
}

}  // namespace platform::ui
