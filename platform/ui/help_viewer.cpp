// WinHelpA: shows a plain-text help file in a modal viewer that scrolls, or
// says that the file cannot be found. The text is flowed to the viewer's
// width (help_text.h says how), and the viewer opens at the section of the
// property page it was asked from.

#include "platform/ui/help_viewer.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/help_text.h"
#include "platform/ui/placement.h"
#include "platform/ui/property_sheet.h"

namespace platform::ui {

namespace {

constexpr int kTextId = 100;
constexpr int kWheelLines = 3;  // a notch of the wheel
// Columns of the text view without text: one each side of it, and the scroll bar.
constexpr int kViewMargins = 3;

std::string programFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.find_last_of('/'));
}

// Beside the program, then in the resources folder of the tree it was built
// from (build/bin/ lies two levels below it), then where make install puts
// it (bin/../share/kelvad), then in ./resources. The build tree comes first,
// so a built editor never shows the help of an older installed one.
std::string findHelpFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return std::ifstream(name) ? name : std::string();
    std::string here = programFolder();
    for (const std::string& dir :
         {here, here + "/../../resources", here + "/../share/kelvad", std::string("resources")}) {
        std::string p = dir + "/" + name;
        if (std::ifstream(p)) return p;
    }
    return {};
}

// The viewer's text: read only, no selection, every key and the wheel
// move the view. The view may scroll until the last section's heading is
// its top line, so that the viewer can open at any section.
struct HelpView : ControlState {
    std::vector<std::string> source;  // the file's lines, flowed anew for each width
    HelpText flowed;                  // as shown
    int top = 0;
    int reach = 0;  // the line that must be able to stand at the top
};

int rowsOf(const Window& w) { return std::max(1, w.rect.h); }

int lastTop(const Window& w, const HelpView& v) {
    return std::max({0, static_cast<int>(v.flowed.lines.size()) - rowsOf(w), v.reach});
}

void scrollTo(Window& w, HelpView& v, int top) { v.top = std::clamp(top, 0, lastTop(w, v)); }

LRESULT CALLBACK helpViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    if (msg == WM_CREATE) {
        w->state = std::make_unique<HelpView>();
        return 0;
    }
    auto* v = w->stateAs<HelpView>();
    if (!v) return DefWindowProcA(h, msg, wp, lp);
    const int rows = rowsOf(*w);
    switch (msg) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS;  // Enter, Esc and Tab stay the dialog's
        case WM_KEYDOWN:
            switch (wp) {
                case VK_UP: scrollTo(*w, *v, v->top - 1); break;
                case VK_DOWN: scrollTo(*w, *v, v->top + 1); break;
                case VK_PRIOR: scrollTo(*w, *v, v->top - rows); break;
                case VK_NEXT: scrollTo(*w, *v, v->top + rows); break;
                case VK_HOME: scrollTo(*w, *v, 0); break;
                case VK_END: scrollTo(*w, *v, lastTop(*w, *v)); break;
            }
            return 0;
        case WM_CHAR:
            if (wp == ' ') scrollTo(*w, *v, v->top + rows);  // as in a pager
            return 0;
        case WM_MOUSEWHEEL: scrollTo(*w, *v, v->top - static_cast<short>(HIWORD(wp)) / 120 * kWheelLines); return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(h);
            // A click on the scroll bar moves the view to that place.
            const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
            const int last = lastTop(*w, *v);
            if (x == w->rect.w - 1 && last > 0 && rows >= 2 && y >= 0 && y < rows)
                scrollTo(*w, *v, static_cast<int>(static_cast<long long>(last) * y / (rows - 1)));
            return 0;
        }
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

void paintHelpView(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    const Look look = GetFocus() == w.handle ? Look::FieldFocused : Look::Field;
    c.fill(area, U' ', look);
    auto* v = w.stateAs<HelpView>();
    if (!v) return;
    const int count = static_cast<int>(v->flowed.lines.size());
    for (int row = 0; row < area.h && v->top + row < count; ++row)
        c.text(area.x + 1, area.y + row, v->flowed.lines[static_cast<size_t>(v->top + row)], look,
               area.w - kViewMargins);
    // The thumb stands where the view is, from the top row to the bottom one.
    const int last = lastTop(w, *v);
    if (last == 0 || area.h < 2) return;
    const int thumb = static_cast<int>(static_cast<long long>(v->top) * (area.h - 1) / last);
    for (int row = 0; row < area.h; ++row)
        c.put(area.x + area.w - 1, area.y + row, row == thumb ? U'\u2588' : U'\u2591', look);
}

INT_PTR CALLBACK viewerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_MOUSEWHEEL) {
        // The wheel scrolls the text wherever in the viewer it is turned.
        SendMessageA(GetDlgItem(h, kTextId), msg, wp, lp);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, IDOK);
        return TRUE;
    }
    return FALSE;
}

// Sizes the viewer to the whole room over its owner, a free row below the Close
// button, and flows the text to its width: at the start, and on every
// resize, where the view keeps the section it showed at its top.
void fitViewer(HWND dlg) {
    Window* d = windowOf(dlg);
    Window* vw = windowOf(GetDlgItem(dlg, kTextId));
    Window* close = windowOf(GetDlgItem(dlg, IDOK));
    if (!d || !vw || !close || !vw->stateAs<HelpView>()) return;
    HelpView& v = *vw->stateAs<HelpView>();
    size_t shown = v.flowed.sections.size();
    for (size_t i = 0; i < v.flowed.sections.size(); ++i)
        if (v.flowed.sections[i].line <= v.top) shown = i;
    const Rect room = roomOver(d->owner);
    // At most 76 by 20 on a standard terminal; a larger one's extra room is
    // the viewer's too.
    const int w = std::max(20, std::min(76 + std::max(0, desktopWidth() - 80), room.w - 2));
    const int h = std::max(6, std::min(20 + std::max(0, desktopHeight() - 24), room.h - 2));
    d->rect = placeIn(room, w + 2, h + 2);
    vw->rect = {1, 1, w, h - 2};
    close->rect = {w - 11, h - 1, 10, 1};
    v.flowed = flowHelp(v.source, w - kViewMargins);
    v.reach = v.flowed.sections.empty() ? 0 : v.flowed.sections.back().line;
    scrollTo(*vw, v, shown < v.flowed.sections.size() ? v.flowed.sections[shown].line : 0);
}

}  // namespace

HelpViewShown helpViewShown(HWND view) {
    Window* w = windowOf(view);
    if (!w || !w->cls || w->cls->name != kHelpViewClass || !w->state) return {};
    const HelpView& v = *w->stateAs<HelpView>();
    const size_t first = std::min(static_cast<size_t>(std::max(0, v.top)), v.flowed.lines.size());
    const size_t last = std::min(v.flowed.lines.size(), first + static_cast<size_t>(rowsOf(*w)));
    return {{v.flowed.lines.begin() + static_cast<long>(first), v.flowed.lines.begin() + static_cast<long>(last)},
            v.top,
            static_cast<int>(v.flowed.lines.size())};
}

}  // namespace platform::ui

using namespace platform::ui;

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR) {
    if (uCommand == HELP_QUIT) return TRUE;
    std::string name = lpszHelp ? lpszHelp : "";
    std::string path = findHelpFile(name);
    if (path.empty()) {
        std::string text = "The help file \"" + name + "\" cannot be found.";
        MessageBoxA(hWndMain, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!frontEnd()) return FALSE;
    std::vector<std::string> source;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) source.push_back(std::move(line));
    std::string caption = "Help - " + name;
    HWND dlg = createDialogWindow(caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 1, 1,
                                  hWndMain, false, {}, viewerProc, nullptr);
    if (!dlg) return FALSE;
    registerSystemClass(kHelpViewClass, helpViewProc, paintHelpView);
    HWND view = createWindow(0, kHelpViewClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, {1, 1, 1, 1}, dlg,
                             kTextId, nullptr, nullptr);
    createWindow(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {0, 0, 10, 1}, dlg, IDOK,
                 nullptr, nullptr);
    Window* vw = windowOf(view);
    if (!vw || !vw->stateAs<HelpView>()) return FALSE;
    HelpView& v = *vw->stateAs<HelpView>();
    v.source = std::move(source);
    fitViewer(dlg);
    // At the section of the page in front, else at the top.
    const std::string page = propertyPageTitle(hWndMain);
    scrollTo(*vw, v, page.empty() ? 0 : std::max(0, sectionLine(v.flowed, page)));
    Window* d = windowOf(dlg);
    d->hints = "\u2191\u2193 PgUp/PgDn Scroll  Home Top  End End  Esc Close";
    d->relayout = [dlg] { fitViewer(dlg); };
    SendMessageA(dlg, WM_INITDIALOG, 0, 0);
    focusFirstTabStop(windowOf(dlg));
    windowOf(dlg)->style |= WS_VISIBLE;
    runModal(dlg, hWndMain);
    return TRUE;
}
