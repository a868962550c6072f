#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/text.h"

namespace platform::ui {

namespace {

bool isClass(const ControlTemplate& c, const char* name) { return compareNoCase(c.className, name) == 0; }

DWORD buttonType(const ControlTemplate& c) { return c.style & BS_TYPEMASK; }

bool isGroupBox(const ControlTemplate& c) { return isClass(c, "BUTTON") && buttonType(c) == BS_GROUPBOX; }

// Controls drawn on one row, whatever their height in the template.
bool oneRow(const ControlTemplate& c) {
    if (isClass(c, "LISTBOX") || isGroupBox(c)) return false;
    if (isClass(c, "COMBOBOX")) return (c.style & 3) != CBS_SIMPLE;  // drop-downs are one row when closed
    if (isClass(c, "EDIT")) return !(c.style & ES_MULTILINE);
    return c.cy <= 14;
}

// Text as shown: without the & marks of mnemonics.
int textColumns(const char* text) {
    std::string shown;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && p[1] != '&') continue;
        if (*p == '&') ++p;
        shown += *p;
    }
    return columns(shown);
}

}  // namespace

int neededColumns(const ControlTemplate& c) {
    if (!c.text || !*c.text) return 0;
    if (isClass(c, "STATIC")) return (c.style & SS_TYPEMASK) == SS_ICON ? 0 : textColumns(c.text);
    if (isClass(c, "BUTTON")) {
        switch (buttonType(c)) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
            case BS_3STATE:
            case BS_AUTO3STATE: return textColumns(c.text) + 4;  // "[x] " or "( ) "
            case BS_GROUPBOX: return textColumns(c.text) + 2;
            default: return textColumns(c.text);
        }
    }
    return 0;
}

namespace {

// A figure for each control, or each row, by its number: the layout counts
// with ints, as the templates do.
class Figures {
public:
    explicit Figures(int n = 0, int value = 0) : v_(static_cast<size_t>(std::max(0, n)), value) {}
    int& operator[](int i) { return v_[static_cast<size_t>(i)]; }
    int operator[](int i) const { return v_[static_cast<size_t>(i)]; }
    int size() const { return static_cast<int>(v_.size()); }
    void push_back(int value) { v_.push_back(value); }
    auto begin() { return v_.begin(); }
    auto end() { return v_.end(); }

private:
    std::vector<int> v_;
};

// The rows of each control, before any are dropped. Taller controls span the
// rows their edges fall in. One-line controls sit on the row of their
// centre; but a label is often drawn a few units lower than the field beside
// it, so controls whose heights overlap by half form one row. Rows keep
// their order.
void assignRows(const DialogTemplate& t, Figures& top, Figures& bottom) {
    const int n = t.controlCount;
    Figures upper(n), lower(n), lines, span(n, 0);
    for (int i = 0; i < n; ++i) {
        const ControlTemplate& c = t.controls[i];
        if (isClass(c, "COMBOBOX") && (c.style & 3) == CBS_SIMPLE) {
            // Its edit field is a line like any other (a label stands beside
            // it); the list below keeps the rows the template gives it.
            upper[i] = c.y;
            lower[i] = c.y + 12;
            span[i] = std::max(1, (c.y + c.cy - 1) / 8 - c.y / 8);
            lines.push_back(i);
        } else if (oneRow(c)) {
            upper[i] = c.y;
            lower[i] = c.y + (isClass(c, "COMBOBOX") ? 12 : c.cy);  // a drop-down's closed height
            lines.push_back(i);
        } else {
            top[i] = c.y / 8;
            bottom[i] = std::max(top[i] + 1, (c.y + c.cy - 1) / 8);
        }
    }
    std::sort(lines.begin(), lines.end(), [&](int a, int b) { return upper[a] + lower[a] < upper[b] + lower[b]; });
    int lastRow = -1;
    for (int k = 0; k < lines.size();) {
        const int first = lines[k];
        int e = k;
        int sum = 0;
        for (; e < lines.size(); ++e) {
            int j = lines[e];
            int overlap = std::min(lower[first], lower[j]) - std::max(upper[first], upper[j]);
            int smaller = std::min(lower[first] - upper[first], lower[j] - upper[j]);
            if (e > k && overlap * 2 < smaller) break;
            sum += upper[j] + lower[j];
        }
        int row = std::max(lastRow + 1, sum / (2 * (e - k)) / 8);
        for (int j = k; j < e; ++j) top[lines[j]] = bottom[lines[j]] = row;
        lastRow = row;
        k = e;
    }
    for (int i = 0; i < n; ++i)
        if (span[i]) bottom[i] = top[i] + span[i];  // a simple combo's list below its edit row
    // Tall controls that stand one above the other in the template must not
    // share a row (a list above a group box), and a group box keeps its
    // edges outside what it frames.
    auto inside = [&](const ControlTemplate& in, const ControlTemplate& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.cx <= out.x + out.cx && in.y + in.cy <= out.y + out.cy;
    };
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const ControlTemplate &ca = t.controls[a], &cb = t.controls[b];
            if (a == b || oneRow(ca) || oneRow(cb)) continue;
            bool columnsMeet = ca.x < cb.x + cb.cx && cb.x < ca.x + ca.cx;
            if (columnsMeet && ca.y + ca.cy <= cb.y && bottom[a] >= top[b]) {
                top[b] = bottom[a] + 1;
                bottom[b] = std::max(bottom[b], top[b] + 1);
            }
        }
    for (int g = 0; g < n; ++g) {
        if (!isGroupBox(t.controls[g])) continue;
        for (int i = 0; i < n; ++i) {
            if (i == g || !inside(t.controls[i], t.controls[g])) continue;
            top[g] = std::min(top[g], top[i] - 1);
            bottom[g] = std::max(bottom[g], bottom[i] + 1);
        }
        top[g] = std::max(top[g], 0);
    }
}

bool shareRows(int i, int j, const Figures& top, const Figures& bottom) {
    return top[i] <= bottom[j] && top[j] <= bottom[i];
}

}  // namespace

DialogLayout layoutDialog(const DialogTemplate& t, int maxWidth, int maxHeight) {
    const int n = t.controlCount;
    Figures top(n), bottom(n);
    assignRows(t, top, bottom);

    // Columns: the widest scale first; the first one at which every text
    // fits and no two controls of a row overlap wins, else the least bad.
    // A label too long for its box may grow to the right into free space,
    // up to the next control of its row.
    // A label with a control to its right on its row wants a free column
    // after its text, or the two read as one word.
    Figures need(n);
    for (int i = 0; i < n; ++i) {
        const ControlTemplate& c = t.controls[i];
        need[i] = neededColumns(c);
        if (!isClass(c, "STATIC") || need[i] == 0) continue;
        for (int j = 0; j < n; ++j)
            if (j != i && !isGroupBox(t.controls[j]) && t.controls[j].x >= c.x + c.cx / 2 &&
                shareRows(i, j, top, bottom)) {
                ++need[i];
                break;
            }
    }
    DialogLayout best;
    const double scales[] = {4.0, 3.75, 3.5, 3.25, 3.0};
    double minScale = maxWidth > 0 ? static_cast<double>(t.cx) / maxWidth : 3.0;
    int bestCut = -1;
    for (double s : scales) {
        if (s < minScale && s != scales[0]) break;
        auto col = [s](int dlu) { return static_cast<int>(std::lround(dlu / s)); };
        DialogLayout l;
        l.scale = s;
        l.width = std::max(1, col(t.cx));
        for (int i = 0; i < n; ++i) {
            const ControlTemplate& c = t.controls[i];
            Rect r;
            r.x = col(c.x);
            r.w = std::max(1, col(c.x + c.cx) - r.x);
            l.controls.push_back(r);
        }
        for (int i = 0; i < n; ++i) {
            Rect& r = l.controls[static_cast<size_t>(i)];
            if (need[i] <= r.w || isGroupBox(t.controls[i])) continue;
            int limit = l.width;
            for (int j = 0; j < n; ++j) {
                const Rect& o = l.controls[static_cast<size_t>(j)];
                if (j != i && !isGroupBox(t.controls[j]) && o.x >= r.x + 1 && shareRows(i, j, top, bottom))
                    limit = std::min(limit, o.x);
            }
            r.w = std::max(r.w, std::min(need[i], limit - r.x));
        }
        // How much text is still cut, and how many overlaps within a row.
        int cut = 0;
        for (int i = 0; i < n; ++i) cut += std::max(0, need[i] - l.controls[static_cast<size_t>(i)].w);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (isGroupBox(t.controls[i]) || isGroupBox(t.controls[j]) || !shareRows(i, j, top, bottom)) continue;
                const Rect &ra = l.controls[static_cast<size_t>(i)], &rb = l.controls[static_cast<size_t>(j)];
                if (ra.x < rb.x + rb.w && rb.x < ra.x + ra.w) ++cut;
            }
        if (bestCut < 0 || cut < bestCut) {
            best = l;
            bestCut = cut;
        }
        if (cut == 0) break;
    }

    int rows = std::max(1, static_cast<int>(std::lround(t.cy / 8.0)));
    for (int i = 0; i < n; ++i) rows = std::max(rows, bottom[i] + 1);
    // Too many rows for the room: drop empty ones first, then rows inside
    // tall controls (a list gets shorter and scrolls), never a row that a
    // one-line control stands on or an edge of a taller one. Each time from
    // the longest run of droppable rows, so the gaps shrink evenly.
    std::vector<bool> used(static_cast<size_t>(rows), false), edge(static_cast<size_t>(rows), false);
    for (int i = 0; i < n; ++i) {
        for (int r = top[i]; r <= bottom[i]; ++r) used[static_cast<size_t>(r)] = true;
        edge[static_cast<size_t>(top[i])] = edge[static_cast<size_t>(bottom[i])] = true;
    }
    std::vector<bool> dropped(static_cast<size_t>(rows), false);
    int height = rows;
    for (const std::vector<bool>* keep : {&used, &edge}) {
        auto droppable = [&](int r) { return !(*keep)[static_cast<size_t>(r)] && !dropped[static_cast<size_t>(r)]; };
        while (maxHeight > 0 && height > maxHeight) {
            int bestStart = -1, bestLen = 0;
            for (int r = 0; r < rows;) {
                if (!droppable(r)) {
                    ++r;
                    continue;
                }
                int start = r, len = 0;
                for (; r < rows && !(*keep)[static_cast<size_t>(r)]; ++r) len += droppable(r);
                if (len > 0 && len >= bestLen) bestStart = start, bestLen = len;  // ties: the later run
            }
            if (bestStart < 0) break;
            for (int r = bestStart;; ++r)
                if (droppable(r)) {
                    dropped[static_cast<size_t>(r)] = true;
                    break;
                }
            --height;
        }
    }
    std::vector<int> newRow(static_cast<size_t>(rows) + 1, 0);
    for (int r = 0, k = 0; r <= rows; ++r) {
        newRow[static_cast<size_t>(r)] = k;
        if (r < rows && !dropped[static_cast<size_t>(r)]) ++k;
    }
    for (int i = 0; i < n; ++i) {
        best.controls[static_cast<size_t>(i)].y = newRow[static_cast<size_t>(top[i])];
        best.controls[static_cast<size_t>(i)].h =
            newRow[static_cast<size_t>(bottom[i])] - newRow[static_cast<size_t>(top[i])] + 1;
    }
    best.height = height;
    return best;
}

}  // namespace platform::ui

namespace platform::ui {

bool growsWithRoom(const ControlTemplate& c) {
    if (isClass(c, "LISTBOX")) return true;
    if (isClass(c, "COMBOBOX")) return (c.style & 3) == CBS_SIMPLE;
    return isClass(c, "EDIT") && (c.style & ES_MULTILINE);
}

namespace {

// Room put in at some edges of one axis: `amount` cells at each `at`, a
// line between two cells (the cells from `at` on move over).
struct Cuts {
    std::vector<int> at, amount;

    // A control's first cell moves with every cut at or before it; its end
    // (one past its last cell) with every cut before it, so a control
    // across a cut stretches.
    int start(int edge) const {
        return edge + sum([edge](int cut) { return cut <= edge; });
    }
    int end(int edge) const {
        return edge + sum([edge](int cut) { return cut < edge; });
    }

    template <class F>
    int sum(F moves) const {
        int total = 0;
        for (size_t k = 0; k < at.size(); ++k)
            if (moves(at[k])) total += amount[k];
        return total;
    }
};

// The cells inside a list where a cut stretches it: after its first, up to
// its last. Lists side by side share a cut, so that they grow alike; lists
// one after the other each get their own.
struct Span {
    int from, to;
};

// As few cuts as meet every span, `extra` shared out between them, the
// first ones taking what does not divide.
Cuts cutsThrough(std::vector<Span> spans, int extra) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.to < b.to; });
    std::vector<int> places;
    for (const Span& sp : spans)
        if (sp.from <= sp.to && (places.empty() || sp.from > places.back())) places.push_back(sp.to);
    Cuts c;
    const int n = static_cast<int>(places.size());
    for (int k = 0; k < n; ++k) {
        c.at.push_back(places[static_cast<size_t>(k)]);
        c.amount.push_back(extra / n + (k < extra % n ? 1 : 0));
    }
    return c;
}

}  // namespace

DialogLayout grownLayout(const DialogTemplate& t, DialogLayout l, int extraW, int extraH) {
    std::vector<Span> columns, rows;
    for (int i = 0; i < t.controlCount; ++i) {
        const Rect& r = l.controls[static_cast<size_t>(i)];
        if (!growsWithRoom(t.controls[i])) continue;
        columns.push_back({r.x + 1, r.x + r.w - 1});
        rows.push_back({r.y + 1, r.y + r.h - 1});
    }
    l.width += std::max(0, extraW);
    l.height += std::max(0, extraH);
    if (columns.empty()) return l;
    const Cuts across = cutsThrough(columns, std::max(0, extraW)), down = cutsThrough(rows, std::max(0, extraH));
    for (int i = 0; i < t.controlCount; ++i) {
        Rect& r = l.controls[static_cast<size_t>(i)];
        const bool stretches = !oneRow(t.controls[i]);
        const Rect was = r;
        r.x = across.start(was.x);
        r.y = down.start(was.y);
        if (stretches) r.w = across.end(was.x + was.w) - r.x;
        if (stretches) r.h = down.end(was.y + was.h) - r.y;
    }
    return l;
}

}  // namespace platform::ui
