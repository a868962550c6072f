#include "platform/ui/tab_strip.h"

#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

namespace {

struct TabState : ControlState {
    std::vector<std::string> titles;
    int current = 0;
    // Where each title is drawn, in the strip's own columns.
    std::vector<int> starts, widths;
    // The tab a held press of the mouse went down on, -1 for none; and
    // whether the pointer is on it still, which shows it pushed in.
    int pressed = -1;
    bool pushedIn = false;
};

// The tab at column `x` of the strip, -1 between and past them.
int tabAt(const TabState& s, int x) {
    for (size_t i = 0; i < s.starts.size(); ++i)
        if (x >= s.starts[i] && x < s.starts[i] + s.widths[i]) return static_cast<int>(i);
    return -1;
}

// The tab under the pointer at `lp`, in the strip's own cells.
int tabUnder(const Window& w, const TabState& s, LPARAM lp) {
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    return y >= 0 && y < w.rect.h ? tabAt(s, x) : -1;
}

void measure(TabState& s) {
    s.starts.clear();
    s.widths.clear();
    int x = 0;
    for (auto& t : s.titles) {
        // One blank cell on each side of the title, then a column for the divider: titles of 3 and
        // 5 columns get widths 5 and 7 and start at 0 and 6.
        int w = columns(t) + 2;
        s.starts.push_back(x);
        s.widths.push_back(w);
        x += w + 1;
    }
}

void paintTabs(Window& w, Canvas& c, const Rect& area) {
    auto* s = w.stateAs<TabState>();
    c.fill(area, U' ', Look::Window);
    bool focused = GetFocus() == w.handle;
    for (size_t i = 0; i < s->titles.size(); ++i) {
        int x = area.x + s->starts[i];
        if (x >= area.x + area.w) break;
        bool cur = static_cast<int>(i) == s->current;
        const bool held = s->pushedIn && static_cast<int>(i) == s->pressed && capture() == w.handle;
        // The page shown has a look of its own; only with the focus here is
        // it drawn as the focus, so that one control on the screen looks focused.
        Look look = held ? Look::Sunken : !cur ? Look::Tab : focused ? Look::FieldFocused : Look::TabCurrent;
        int width = std::min(s->widths[i], area.x + area.w - x);
        c.fill({x, area.y, width, 1}, U' ', look);
        c.text(x + 1, area.y, s->titles[i], look, width - 1);
        if (cur) {
            // The current tab shows in brackets, so that it is seen without colours.
            c.put(x, area.y, U'[', look);
            if (width == s->widths[i]) c.put(x + width - 1, area.y, U']', look);
        }
        if (cur && focused) {
            c.underline(x + 1, area.y, s->widths[i] - 2);
            c.setCaret(x + 1, area.y);
        }
        if (i + 1 < s->titles.size()) c.put(x + s->widths[i], area.y, U'\u2502', Look::Frame);
    }
}

// A tab is a button: the press holds it, the release on the same tab goes
// to its page, a release anywhere else does nothing.
void pressTab(HWND h, LPARAM lp) {
    SetFocus(h);
    Window* w = windowOf(h);
    if (!w || GetFocus() != h) return;
    auto* s = w->stateAs<TabState>();
    s->pressed = tabUnder(*w, *s, lp);
    s->pushedIn = s->pressed >= 0;
    if (s->pushedIn) setCapture(h);
    else if (capture() == h) releaseCapture();  // a release that never came
}

// The page a release at `lp` goes to: the one whose tab took the press, if
// the pointer is on it still; -1 for none.
int letGoOfTab(Window& w, LPARAM lp) {
    auto* s = w.stateAs<TabState>();
    const int page = capture() == w.handle && tabUnder(w, *s, lp) == s->pressed ? s->pressed : -1;
    if (capture() == w.handle) releaseCapture();
    s->pressed = -1;
    s->pushedIn = false;
    return page;
}

LRESULT CALLBACK tabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    auto* s = w->stateAs<TabState>();
    auto ask = [&](int page) {
        int n = static_cast<int>(s->titles.size());
        if (n == 0) return;
        page = (page % n + n) % n;
        SendMessageA(w->parent->handle, kTabRequest, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(h));
    };
    switch (msg) {
        case WM_CREATE: w->state = std::make_unique<TabState>(); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (wp == VK_LEFT) ask(s->current - 1);
            else if (wp == VK_RIGHT) ask(s->current + 1);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: pressTab(h, lp); return 0;
        case WM_MOUSEMOVE:
            if (capture() == h) s->pushedIn = tabUnder(*w, *s, lp) == s->pressed;
            return 0;
        case WM_LBUTTONUP:
            if (int page = letGoOfTab(*w, lp); page >= 0) ask(page);
            return 0;
        case WM_KILLFOCUS: letGoOfTab(*w, MAKELPARAM(-1, -1)); return 0;
        case kTabSetCurrent: s->current = static_cast<int>(wp); return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

}  // namespace

void registerTabStripClass() { registerSystemClass(kTabStripClass, tabProc, paintTabs); }

TabStripShown tabStripShown(HWND strip) {
    Window* w = windowOf(strip);
    auto* s = w && w->cls && w->cls->name == kTabStripClass ? w->stateAs<TabState>() : nullptr;
    if (!s) return {};
    return {s->titles, s->starts, s->current};
}

HWND createTabStrip(HWND parent, int id, int x, int row, int width, const std::vector<std::string>& titles) {
    registerTabStripClass();
    HWND h = createWindow(0, kTabStripClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, {x, row, width, 1},
                          parent, id, nullptr, nullptr);
    if (Window* w = windowOf(h)) {
        auto* s = w->stateAs<TabState>();
        s->titles = titles;
        measure(*s);
    }
    return h;
}

}  // namespace platform::ui
