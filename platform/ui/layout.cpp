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
            case BS_AUTO3STATE:
                return textColumns(c.text) + 4;  // "[x] " or "( ) "
            case BS_GROUPBOX:
                return textColumns(c.text) + 2;
            default:
                return textColumns(c.text);
        }
    }
    return 0;
}

DialogLayout layoutDialog(const DialogTemplate& t, int maxWidth, int maxHeight) {
    const int n = t.controlCount;
    DialogLayout best;
    // The widest scale first; the first one at which all texts fit wins.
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
        // How much text would be cut, and how many overlaps on one row.
        int cut = 0;
        for (int i = 0; i < n; ++i) cut += std::max(0, neededColumns(t.controls[i]) - l.controls[i].w);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const ControlTemplate &a = t.controls[i], &b = t.controls[j];
                if (isGroupBox(a) || isGroupBox(b) || !oneRow(a) || !oneRow(b)) continue;
                if ((a.y + a.cy / 2) / 8 != (b.y + b.cy / 2) / 8) continue;
                const Rect &ra = l.controls[i], &rb = l.controls[j];
                if (ra.x < rb.x + rb.w && rb.x < ra.x + ra.w) ++cut;
            }
        if (bestCut < 0 || cut < bestCut) {
            best = l;
            bestCut = cut;
        }
        if (cut == 0) break;
    }

    // Rows. Taller controls span the rows their edges fall in. One-line
    // controls sit on the row of their centre; but a label is often drawn a
    // few units lower than the field beside it, so controls whose heights
    // overlap by half form one row. Rows keep their order.
    std::vector<int> top(n), bottom(n), upper(n), lower(n);
    std::vector<int> lines;
    for (int i = 0; i < n; ++i) {
        const ControlTemplate& c = t.controls[i];
        if (oneRow(c)) {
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
    for (size_t k = 0; k < lines.size();) {
        const int first = lines[k];
        size_t e = k;
        int sum = 0;
        for (; e < lines.size(); ++e) {
            int j = lines[e];
            int overlap = std::min(lower[first], lower[j]) - std::max(upper[first], upper[j]);
            int smaller = std::min(lower[first] - upper[first], lower[j] - upper[j]);
            if (e > k && overlap * 2 < smaller) break;
            sum += upper[j] + lower[j];
        }
        int row = std::max(lastRow + 1, sum / (2 * static_cast<int>(e - k)) / 8);
        for (size_t j = k; j < e; ++j) top[lines[j]] = bottom[lines[j]] = row;
        lastRow = row;
        k = e;
    }
    int rows = std::max(1, static_cast<int>(std::lround(t.cy / 8.0)));
    for (int i = 0; i < n; ++i) rows = std::max(rows, bottom[i] + 1);
    // Drop empty rows while there are too many: from the longest run of
    // empty rows first, so the gaps shrink evenly and no row is lost.
    std::vector<bool> used(static_cast<size_t>(rows), false);
    for (int i = 0; i < n; ++i)
        for (int r = top[i]; r <= bottom[i]; ++r) used[static_cast<size_t>(r)] = true;
    std::vector<bool> dropped(static_cast<size_t>(rows), false);
    int height = rows;
    while (maxHeight > 0 && height > maxHeight) {
        int bestStart = -1, bestLen = 0;
        for (int r = 0; r < rows;) {
            if (used[static_cast<size_t>(r)] || dropped[static_cast<size_t>(r)]) {
                ++r;
                continue;
            }
            int s = r, len = 0;
            while (r < rows && !used[static_cast<size_t>(r)]) {
                if (!dropped[static_cast<size_t>(r)]) ++len;
                ++r;
            }
            if (len > bestLen || (len == bestLen && len > 0)) bestStart = s, bestLen = len;  // ties: the later run
        }
        if (bestStart < 0) break;  // nothing left to drop: it stays taller
        for (int r = bestStart; r < rows; ++r)
            if (!dropped[static_cast<size_t>(r)] && !used[static_cast<size_t>(r)]) {
                dropped[static_cast<size_t>(r)] = true;
                break;
            }
        --height;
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
