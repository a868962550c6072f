// STATIC: a label, a sunken field-like label, or a small sign standing for
// an icon. It takes neither focus nor input.
#include <algorithm>
#include <vector>

#include "platform/ui/controls/controls.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

DWORD staticType(const Window& w) { return w.style & SS_TYPEMASK; }

}  // namespace

std::vector<std::string> labelLines(std::string_view text, int width, bool wrap) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        while (wrap && columns(para) > width && width > 0) {
            // The longest head that fits, then back to its last space.
            size_t fit = 0, lastSpace = std::string_view::npos;
            int used = 0;
            for (size_t i = 0; i < para.size();) {
                size_t next = i;
                int cw = columns(decodeAt(para, next));
                if (para[i] == ' ') lastSpace = i;  // a space may end the line even where it does not fit
                if (used + cw > width) break;
                used += cw;
                fit = i = next;
            }
            if (fit == 0) fit = nextChar(para, 0);  // a character wider than the label
            size_t cut = lastSpace != std::string_view::npos && lastSpace > 0 ? lastSpace : fit;
            out.emplace_back(para.substr(0, cut));
            para.remove_prefix(cut);
            while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
        }
        out.emplace_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_STATIC;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

void paintStatic(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    const bool disabled = !reallyEnabled(&w);
    const bool sunken = (w.style & SS_SUNKEN) != 0;
    const Look look = disabled ? Look::Disabled : sunken ? Look::Sunken : Look::Text;
    if (sunken) c.fill(area, U' ', look);
    if (staticType(w) == SS_ICON) {
        c.text(area.x, area.y, "[i]", look, area.w);
        return;
    }
    std::string shown = (w.style & SS_NOPREFIX) ? w.text : withoutMnemonics(w.text);
    // A one-row label shows as much of its text as fits, marked where cut;
    // a taller one wraps its words unless told not to.
    const bool wrap = area.h > 1 && staticType(w) != SS_LEFTNOWORDWRAP;
    std::vector<std::string> lines = labelLines(shown, area.w, wrap);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();  // blank lines below hide nothing
    const int shownRows = std::min(area.h, static_cast<int>(lines.size()));
    for (int row = 0; row < shownRows; ++row) {
        const std::string& line = lines[static_cast<size_t>(row)];
        int width = std::min(columns(line), area.w);
        int x = area.x;
        if (staticType(w) == SS_CENTER) x += (area.w - width) / 2;
        else if (staticType(w) == SS_RIGHT) x += area.w - width;
        // The last row shown says so when lines are left below it.
        const bool more = row == shownRows - 1 && shownRows < static_cast<int>(lines.size());
        c.textCut(x, area.y + row, line, look, area.x + area.w - x, more);
    }
}

}  // namespace platform::ui
