/*
 * Keeps the desktop's windows in one shared Manager and moves messages to them. SendMessageA and
 * dispatch call a window's procedure at once; posted messages wait until nextMessage takes them,
 * and when the queue is empty waitForInput paints the desktop, asks the front end for one input
 * and has deliver turn it into posts or a change of state. A procedure may destroy windows, so
 * code that goes on after a call looks them up again by handle; destroyed ones stay in memory
 * until the next wait.
 */
#include "platform/ui/window_manager.h"

#include <algorithm>
#include <clocale>
#include <deque>
#include <unordered_map>

#include "platform/seams/store_hooks.h"
#include "platform/ui/front_end.h"
#include "platform/ui/journal_watch.h"
#include "platform/ui/key_hints.h"
#include "platform/ui/placement.h"
#include "platform/ui/text.h"
#include "platform/ui/wait_note.h"

namespace platform::ui {

namespace {

struct Manager {
    // Owns the live windows, keyed by handle value. The pointers in `tops`, `children`, `parent`
    // and `owner` only borrow them.
    std::unordered_map<ULONG_PTR, std::unique_ptr<Window>> windows;
    std::vector<std::unique_ptr<Window>> graveyard;  // destroyed, freed when nothing runs on them
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Bottom to top: the last is painted last and is the first one tried as the active window.
    std::vector<Window*> tops;
    std::deque<MSG> queue;
    // Goes up by 0x10 for each window and is never set back, so an old handle cannot come to mean
    // a new window.
    ULONG_PTR nextHandle = 0x10000;
    HWND focus = nullptr;
    HWND captured = nullptr;
    // A flag rather than a queued message, so that nextMessage can hand out what is already queued
    // before the quit.
    bool quitPending = false;
    int quitCode = 0;
    bool shift = false, ctrl = false, alt = false;
    // Gathered while the windows paint and run after the last of them; see paintDesktop.
    std::vector<std::function<void(Canvas&)>> onTop;
    // Column widths come from wcwidth, which goes by LC_CTYPE, so the locale must be set before
    // text is measured.
    Manager() { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

Manager& mgr() {
    static Manager m;
    return m;
}

FrontEnd* theFrontEnd = nullptr;

// The windows looked up last, by handle: a control is sent messages in runs
// (a list filled item by item) and each message looks its window up more
// than once. Handles are never used again, and a destroyed window leaves
// its slot.
struct Recent {
    ULONG_PTR handle;
    Window* window;
};
Recent recent[8];

// Handles differ by 0x10, so the low four bits are dropped and eight windows made in a row get
// eight slots: 0x10000 takes slot 0, 0x10010 slot 1, and 0x10080 slot 0 again.
Recent& recentSlot(ULONG_PTR handle) { return recent[(handle >> 4) & 7]; }

}  // namespace

FrontEnd* frontEnd() { return theFrontEnd; }
// Keeps the pointer without owning it, so the front end must live until another, or null, is set.
// With null, the next wait ends in a quit.
void setFrontEnd(FrontEnd* fe) {
    theFrontEnd = fe;
    showRegistryWaits();
}

// ---------------------------------------------------------------------------
// 1. Handles and classes
// ---------------------------------------------------------------------------

Window* windowOf(HWND h) {
    const auto key = reinterpret_cast<ULONG_PTR>(h);
    Recent& r = recentSlot(key);
    // An empty slot holds handle 0, so a null handle passes the cache by and then finds nothing in
    // the map.
    if (key && r.handle == key) return r.window;
    auto& m = mgr();
    auto it = m.windows.find(key);
    if (it == m.windows.end()) return nullptr;
    // Takes the slot over from whichever window had it; the loser is found through the map again.
    r = {key, it->second.get()};
    return r.window;
}

// Names compare without regard to case. The pointer stays good while classes are added, as the
// vector holds pointers to them.
WindowClass* findClass(LPCSTR name) {
    if (!name) return nullptr;
    for (auto& c : mgr().classes)
        if (compareNoCase(c->name, name) == 0) return c.get();
    return nullptr;
}

// A known name is changed in place. Windows already made keep the procedure they copied at
// creation, but paint with the new function, which is reached through the class.
void registerSystemClass(const char* name, WNDPROC proc, PaintFn paint) {
    if (WindowClass* c = findClass(name)) {
        c->proc = proc;
        c->paint = paint;
        return;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->proc = proc;
    c->paint = paint;
    mgr().classes.push_back(std::move(c));
}

// ---------------------------------------------------------------------------
// 2. Creation and destruction
// ---------------------------------------------------------------------------

void registerBuiltinClasses();  // controls.cpp: the platform's own classes

HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, const Rect& cells, HWND parent, int id,
                  HINSTANCE instance, LPVOID param) {
    registerBuiltinClasses();
    WindowClass* cls = findClass(className);
    if (!cls) return nullptr;
    Manager& m = mgr();
    // Held here until the map takes it, so a return before that frees the window.
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = reinterpret_cast<HWND>(m.nextHandle);
    m.nextHandle += 0x10;
    w->cls = cls;
    // A copy for this window alone: SetWindowLongPtrA can replace it without touching others of
    // the class.
    w->proc = cls->proc;
    w->instance = instance;
    w->text = text ? text : "";
    w->style = style;
    w->exStyle = exStyle;
    w->id = id;
    w->rect = cells;
    Window* p = windowOf(parent);
    if (style & WS_CHILD) {
        // A child needs a live parent. This comes before anything points to the new window, so
        // only a handle number is used up.
        if (!p) return nullptr;
        w->parent = p;
        p->children.push_back(w);
    } else {
        // The owner is raised to its top-level window: a dialog opened from a button belongs to
        // the dialog around that button.
        w->owner = p ? topLevelOf(p) : nullptr;
        m.tops.push_back(w);
    }
    // Must come before WM_CREATE, because a procedure finds its own window through windowOf.
    m.windows.emplace(reinterpret_cast<ULONG_PTR>(w->handle), std::move(owned));
    HWND h = w->handle;
    // A result of -1 refuses the creation, and the half-made window goes through the normal
    // destruction.
    if (w->proc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The procedure may have destroyed its own window during WM_CREATE, so the handle is looked up
    // once more.
    return windowOf(h) ? h : nullptr;
}

namespace {

// Takes the window out of the one list that holds it: its parent's children, or the top-level
// windows.
void unlink(Window* w) {
    Manager& m = mgr();
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    } else {
        m.tops.erase(std::remove(m.tops.begin(), m.tops.end(), w), m.tops.end());
    }
}

// The window hears WM_DESTROY, then its children go, then it hears WM_NCDESTROY. Until then its
// handle still finds it, so both messages can use its state; after that it is unlinked and its
// handle is dead.
void destroyTree(Window* w) {
    HWND h = w->handle;
    w->proc(h, WM_DESTROY, 0, 0);
    // Children go after their parent has heard of it, as on the platform.
    std::vector<Window*> kids = w->children;
    // Runs over a copy, since each child takes itself out of `children`. One that a procedure has
    // destroyed already is passed over; its memory is still there to ask, in the graveyard.
    for (Window* c : kids)
        if (windowOf(c->handle)) destroyTree(c);
    Manager& m = mgr();
    // Focus and capture are dropped without a message, so no WM_KILLFOCUS comes from here.
    if (m.focus == h) m.focus = nullptr;
    if (m.captured == h) m.captured = nullptr;
    w->proc(h, WM_NCDESTROY, 0, 0);
    w->destroyed = true;
    unlink(w);
    // Without this, windowOf would go on finding the destroyed window in its slot.
    if (Recent& r = recentSlot(reinterpret_cast<ULONG_PTR>(h)); r.handle == reinterpret_cast<ULONG_PTR>(h)) r = {};
    auto it = m.windows.find(reinterpret_cast<ULONG_PTR>(h));
    if (it != m.windows.end()) {
        // Ownership moves instead of ending, because callers further up may still be running on
        // this window.
        m.graveyard.push_back(std::move(it->second));
        m.windows.erase(it);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// 3. Text, styles, focus, enabled state
// ---------------------------------------------------------------------------

Window* topLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    // Follows parents, not owners, so an owned dialog is its own top-level window. Null gives
    // null.
    return w;
}

// Places are relative to the parent and add up: a button at (2, 4) in a page at (1, 3) of a dialog
// at (10, 5) is at (13, 12). The size is not clipped to the parents.
Rect screenRect(const Window* w) {
    Rect r = w->rect;
    for (const Window* p = w->parent; p; p = p->parent) {
        r.x += p->rect.x;
        r.y += p->rect.y;
    }
    return r;
}

// One hidden ancestor hides the window; a hidden owner does not count. Null passes as visible, so
// callers check for it first.
bool reallyVisible(const Window* w) {
    for (; w; w = w->parent)
        if (!w->visible()) return false;
    return true;
}

bool reallyEnabled(const Window* w) {
    for (; w; w = w->parent)
        if (!w->enabled()) return false;
    return true;
}

// The id goes in the low word and the code in the high word. The call is direct, so the parent may
// have destroyed `w` by the time it returns.
void notifyParent(Window& w, int code) {
    if (!w.parent) return;
    SendMessageA(w.parent->handle, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.handle));
}

// The window that loses the capture gets no message; it has to compare capture() with its own
// handle.
void setCapture(HWND h) { mgr().captured = h; }
void releaseCapture() { mgr().captured = nullptr; }
HWND capture() { return mgr().captured; }
// These three give the keys as they were at the last key or mouse input delivered, not as they are
// now.
bool shiftDown() { return mgr().shift; }
bool ctrlDown() { return mgr().ctrl; }
bool altDown() { return mgr().alt; }

bool quickEscape() {
    Window* f = windowOf(mgr().focus);
    return f && f->quickEscape;
}

// This is the live list: creating, destroying or raising a window changes it, so a loop that may
// do so should run over a copy.
const std::vector<Window*>& topLevels() { return mgr().tops; }

// Worked out anew at each call, not stored: disabling an owner is enough to make the dialog above
// it active. Null when no window is both visible and enabled.
Window* activeWindow() {
    auto& tops = mgr().tops;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if ((*it)->visible() && (*it)->enabled()) return *it;
    return nullptr;
}

// Moves this window alone, not those it owns. A child is not in the list, so nothing happens to
// it.
void bringToTop(Window* w) {
    auto& tops = mgr().tops;
    auto it = std::find(tops.begin(), tops.end(), w);
    if (it == tops.end()) return;
    tops.erase(it);
    tops.push_back(w);
}

// ---------------------------------------------------------------------------
// 4. The queue and the pump
// ---------------------------------------------------------------------------

namespace {

// The deepest visible, enabled window under `p` (desktop cells) in `w`.
Window* hitTest(Window* w, Point p) {
    // Backwards, because later children are painted over earlier ones.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!c->visible() || !screenRect(c).contains(p)) continue;
        // A group box only frames its neighbours: clicks go through it.
        if (compareNoCase(c->cls->name, "BUTTON") == 0 && (c->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
        // A disabled control still covers what lies under it: the search stops, and the click goes
        // to the window around it.
        if (!c->enabled()) return nullptr;
        Window* deeper = hitTest(c, p);
        return deeper ? deeper : c;
    }
    return nullptr;
}

void post(HWND h, UINT msg, WPARAM wp, LPARAM lp) { mgr().queue.push_back(MSG{h, msg, wp, lp, 0, {0, 0}}); }

void deliver(const Input& in) {
    Manager& m = mgr();
    switch (in.kind) {
        case Input::Kind::Resize:
            // Every window laid out anew for the new size, as at the start.
            relayoutDesktop();
            return;
        case Input::Kind::Hangup:
            // Messages already queued are still handed out first; then the pump ends with code 1.
            m.quitPending = true;
            m.quitCode = 1;
            return;
        case Input::Kind::Tick: return;  // the wait's own work (the journal's watch) has run
        case Input::Kind::Key: {
            m.shift = in.shift;
            m.ctrl = in.ctrl;
            m.alt = in.alt;
            Window* active = activeWindow();
            Window* f = windowOf(m.focus);
            // A focus outside the active window is passed over and the active window gets the key
            // itself, so keys do not reach a dialog that lies under a modal one.
            HWND target = f && topLevelOf(f) == active ? f->handle : active ? active->handle : nullptr;
            if (!target) return;
            // One input may carry both a key and a character; the key goes first, as handlers
            // expect.
            if (in.vk) post(target, WM_KEYDOWN, static_cast<WPARAM>(in.vk), 0);
            if (in.ch) post(target, WM_CHAR, static_cast<WPARAM>(in.ch), 0);
            return;
        }
        case Input::Kind::Mouse: {
            m.shift = in.shift;
            m.ctrl = in.ctrl;
            m.alt = in.alt;
            // A window with the capture gets the mouse wherever it is, even outside its own cells.
            Window* target = windowOf(m.captured);
            if (!target) {
                Window* active = activeWindow();
                // Presses outside the active window are dropped, so a click cannot raise or reach
                // another one.
                if (!active || !screenRect(active).contains({in.x, in.y})) return;
                target = hitTest(active, {in.x, in.y});
                if (!target) target = active;
            }
            Rect r = screenRect(target);
            // Each coordinate is packed in 16 bits: column 4 against a captured window at column
            // 10 gives -6, stored as 0xFFFA. Readers must cast to short to get the sign back.
            LPARAM where = MAKELPARAM(in.x - r.x, in.y - r.y);
            switch (in.mouse) {
                case Input::Mouse::Press: post(target->handle, WM_LBUTTONDOWN, MK_LBUTTON, where); break;
                case Input::Mouse::DoubleClick: post(target->handle, WM_LBUTTONDBLCLK, MK_LBUTTON, where); break;
                // 120 is one notch of the wheel, in the high word. The position is relative to the
                // target, where the platform itself gives screen coordinates.
                case Input::Mouse::WheelUp: post(target->handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), where); break;
                case Input::Mouse::WheelDown:
                    post(target->handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), where);
                    break;
                case Input::Mouse::Release: post(target->handle, WM_LBUTTONUP, 0, where); break;
                case Input::Mouse::Move: post(target->handle, WM_MOUSEMOVE, MK_LBUTTON, where); break;
            }
            return;
        }
    }
}

void waitForInput() {
    Manager& m = mgr();
    m.graveyard.clear();  // nothing runs on a destroyed window while we wait
    // Before idle: the read transaction the watch's one read opens ends
    // there, and no snapshot is held while we wait.
    watchJournal();
    platform::seams::storeIdle();
    FrontEnd* fe = frontEnd();
    if (!fe) {
        // With nobody to ask for input, this counts as a hangup, so the message loop ends instead
        // of spinning.
        deliver(Input{Input::Kind::Hangup});
        return;
    }
    // A new canvas of the current size and a full repaint before each wait, so a control that
    // changes its state need not ask to be painted.
    Canvas c(fe->width(), fe->height());
    paintDesktop(c);
    fe->present(c);
    deliver(fe->nextInput());
}

}  // namespace

bool nextMessage(MSG& msg) {
    Manager& m = mgr();
    for (;;) {
        // The queue comes before the quit flag, so what was posted before PostQuitMessage is still
        // handled.
        if (!m.queue.empty()) {
            msg = m.queue.front();
            m.queue.pop_front();
            if (msg.message == WM_QUIT) return false;
            return true;
        }
        if (m.quitPending) {
            // Taking the quit clears it, so it ends one loop only; a nested loop has to call
            // repostQuit to end the one around it.
            m.quitPending = false;
            msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m.quitCode), 0, 0, {0, 0}};
            return false;
        }
        // An input may post nothing, as a tick does, so the loop looks again instead of returning.
        waitForInput();
    }
}

void repostQuit(int code) {
    Manager& m = mgr();
    m.quitPending = true;
    m.quitCode = code;
}

// Reads the pending quit without taking it; together with setQuitState a caller can put it aside
// and bring it back.
QuitState quitState() { return {mgr().quitPending, mgr().quitCode}; }

void setQuitState(QuitState q) {
    mgr().quitPending = q.pending;
    mgr().quitCode = q.code;
}

LRESULT dispatch(const MSG& msg) {
    Window* w = windowOf(msg.hwnd);
    // The window may have been destroyed while its message was queued. A message posted to no
    // window ends here too.
    if (!w) return 0;
    return w->proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// ---------------------------------------------------------------------------
// 5. Painting the desktop
// ---------------------------------------------------------------------------

namespace {

// A window paints before its children, which lie over it. A class without a paint function shows
// nothing itself, but its children are still painted.
void paintTree(Window* w, Canvas& c) {
    if (!w->visible()) return;
    if (w->cls->paint) w->cls->paint(*w, c, screenRect(w));
    for (Window* child : w->children) paintTree(child, c);
}

// The note that the terminal is smaller than the windows need, alone on the
// desktop's last row, shortened until it fits whole.
void paintTooSmall(Canvas& c) {
    const std::string w = std::to_string(c.neededWidth()), h = std::to_string(c.neededHeight());
    // Tried from the longest to the shortest. If 80 by 25 is needed on a canvas 20 wide, the first
    // note takes 27 columns and is passed over; the second takes 14 and starts at column 3.
    for (const std::string& note :
         {" Too small: " + w + " \u00d7 " + h + " needed ", " " + w + "\u00d7" + h + " needed ",
          " " + w + "\u00d7" + h + " ", std::string("!")}) {
        const int width = columns(note);
        if (width > c.width()) continue;
        c.text((c.width() - width) / 2, c.height() - 1, note, Look::Note);
        return;
    }
}

}  // namespace

// Meant to be called from a class's paint function: paintDesktop empties the list before it
// paints, so anything added earlier is lost.
void paintOnTop(std::function<void(Canvas&)> fn) { mgr().onTop.push_back(std::move(fn)); }

void paintDesktop(Canvas& c) {
    Manager& m = mgr();
    c.fill({0, 0, c.width(), c.height()}, U' ', Look::Desktop);
    // Hidden at the start, so that a caret appears only if the painting sets one.
    c.hideCaret();
    m.onTop.clear();
    int needW = 0, needH = 0, lowest = 0;
    for (Window* w : m.tops) {
        if (!w->visible() || w->rect.w <= 1) continue;
        // Width and height are taken separately, and places do not count: windows of 60 by 10 and
        // 40 by 20 need 60 by 20.
        needW = std::max(needW, w->rect.w), needH = std::max(needH, w->rect.h);
        lowest = std::max(lowest, w->rect.y + w->rect.h);
    }
    c.setNeeded(needW, needH);
    if (c.tooSmall()) {
        // Windows cut by the edge would leave pieces (a button's word) on
        // the note's row: the note alone, on the cleared desktop.
        paintTooSmall(c);
        return;
    }
    // The order of the list puts later windows over earlier ones.
    for (Window* w : std::vector<Window*>(m.tops)) paintTree(w, c);
    // Moved out first, so a function that calls paintOnTop while it runs does not grow the vector
    // being looped over. What it adds is dropped by the next paint.
    auto later = std::move(m.onTop);
    m.onTop.clear();
    for (auto& fn : later) fn(c);
    // `lowest` is the first row below all the counted windows: one at row 5, 20 high, gives 25,
    // and on a canvas of 25 rows no line is left for the hints.
    if (lowest < c.height() && c.height() > 1) {
        // The last row is free of windows: the keys that act there, and
        // the word that another program changed the hive.
        const Window* active = activeWindow();
        const Window* focus = windowOf(m.focus);
        const std::string hints = keyHints(active, focus);
        // Asked for only when the focus lies in the active window.
        const std::string whole = focus && topLevelOf(windowOf(m.focus)) == active ? wholeSelection(focus) : "";
        if (!hints.empty() || !othersNotice().empty() || !whole.empty())
            paintHints(c, c.height() - 1, hints, othersNotice(), whole);
    }
}

void relayoutDesktop() {
    // A copy, because a window's own relayout function may create or destroy windows; the lookup
    // below passes over those gone meanwhile.
    for (Window* w : std::vector<Window*>(mgr().tops)) {
        if (!windowOf(w->handle) || w->child() || w->rect.w <= 0) continue;
        if (w->relayout) w->relayout();
        else w->rect = placeIn(roomOver(w->owner), w->rect.w, w->rect.h);
    }
}

// ---------------------------------------------------------------------------
// The platform's functions
// ---------------------------------------------------------------------------

}  // namespace platform::ui

using namespace platform::ui;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    registerBuiltinClasses();
    // Refuses a taken name, the built-in ones included, where registerSystemClass would replace
    // the class.
    if (findClass(wc->lpszClassName)) return 0;  // already there
    registerSystemClass(wc->lpszClassName, wc->lpfnWndProc, nullptr);
    WindowClass* c = findClass(wc->lpszClassName);
    c->icon = wc->hIcon;
    // Not zero, which means success. The number is not kept, so classes are found by name alone.
    return static_cast<ATOM>(0xC000 + mgr().classes.size());
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    // Pixels to cells, for the rare window made by hand: 8 by 16 a cell.
    auto cells = [](int v, int unit) { return v == CW_USEDEFAULT ? 0 : v / unit; };
    // The division drops the rest: 100 pixels across make 12 cells. CW_USEDEFAULT gives 0 for a
    // size as well as for a place.
    Rect r{cells(X, 8), cells(Y, 16), cells(nWidth, 8), cells(nHeight, 16)};
    // For a child the menu argument carries the control id, as on the platform.
    int id = (dwStyle & WS_CHILD) ? static_cast<int>(reinterpret_cast<LONG_PTR>(hMenu)) : 0;
    return createWindow(dwExStyle, lpClassName, lpWindowName, dwStyle, r, hWndParent, id, hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd) {
    Window* w = windowOf(hWnd);
    if (!w) return FALSE;
    destroyTree(w);
    return TRUE;
}

// Changes the style bit and nothing else: no message goes out and the focus stays where it is. The
// result is the window's own former bit, whatever its parents show.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    Window* w = windowOf(hWnd);
    if (!w) return FALSE;
    BOOL was = w->visible();
    if (nCmdShow == SW_HIDE) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    else w->style |= WS_VISIBLE;
    return was;
}

// Paints nothing, as waitForInput repaints the whole desktop; the result only says whether the
// handle is live.
BOOL UpdateWindow(HWND hWnd) { return windowOf(hWnd) ? TRUE : FALSE; }
BOOL IsWindow(HWND hWnd) { return windowOf(hWnd) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND hWnd) {
    Window* w = windowOf(hWnd);
    return w && reallyVisible(w);
}

// The window and message filters are ignored, so a loop gets the messages of all windows.
BOOL GetMessageA(LPMSG lpMsg, HWND, UINT, UINT) {
    if (!lpMsg) return -1;
    return nextMessage(*lpMsg) ? TRUE : FALSE;
}

// Characters arrive as WM_CHAR from the front end already.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* lpMsg) { return lpMsg ? dispatch(*lpMsg) : 0; }

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowOf(hWnd);
    if (!w) return 0;
    switch (Msg) {
        case WM_SETTEXT: w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; return TRUE;
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            std::string_view t = cutBytes(w->text, wParam - 1);
            std::copy(t.begin(), t.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[t.size()] = 0;
            return static_cast<LRESULT>(t.size());
        }
        // In bytes, without the closing null, so a caller's buffer needs one more.
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_HELP:
            // A child passes a help request up to its parent.
            if (w->parent) return SendMessageA(w->parent->handle, Msg, wParam, lParam);
            return 0;
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS: return 0;
        default: return 0;
    }
}

// Returns at once. A second call before the quit is taken replaces the code.
void PostQuitMessage(int nExitCode) {
    Manager& m = mgr();
    m.quitPending = true;
    m.quitCode = nExitCode;
}

// Runs the procedure inside this call, ahead of anything queued. A dead handle gives 0, which
// looks the same as a procedure's own 0.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowOf(hWnd);
    return w ? w->proc(hWnd, Msg, wParam, lParam) : 0;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Goes through the flag, so the quit comes after the queued messages wherever it was posted
    // among them.
    if (Msg == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    if (hWnd && !windowOf(hWnd)) return FALSE;
    post(hWnd, Msg, wParam, lParam);
    return TRUE;
}

HWND GetParent(HWND hWnd) {
    Window* w = windowOf(hWnd);
    if (!w) return nullptr;
    // A child gives its parent, a top-level window its owner, so a result does not prove that the
    // window is a child.
    if (w->parent) return w->parent->handle;
    return w->owner ? w->owner->handle : nullptr;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
    Window* d = windowOf(hDlg);
    if (!d) return nullptr;
    // Searches direct children only, so a control inside a property page is not found from the
    // sheet. Of two with the same id, the first wins.
    for (Window* c : d->children)
        if (c->id == nIDDlgItem) return c->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    Window* w = windowOf(hWnd);
    return w ? w->id : 0;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    return c ? SendMessageA(c, Msg, wParam, lParam) : 0;
}

// Goes by message, so that a control which handles WM_SETTEXT itself learns of the change.
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    return windowOf(hWnd) ? static_cast<BOOL>(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)))
                          : FALSE;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0) return 0;
    if (!windowOf(hWnd)) {
        // A dead handle leaves an empty string, so the caller does not read an unset buffer.
        // GetDlgItemTextA relies on this when the item does not exist.
        lpString[0] = 0;
        return 0;
    }
    return static_cast<int>(
        SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    Window* w = windowOf(hWnd);
    if (!w) return FALSE;
    BOOL wasDisabled = !w->enabled();
    if (bEnable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else w->style |= WS_DISABLED;
    // Equal when nothing changes: enabling an enabled window compares 0 with 0 and returns without
    // WM_ENABLE.
    if (wasDisabled == !bEnable) return wasDisabled;
    SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    // A window that loses its enabled state loses the focus too.
    Window* f = windowOf(mgr().focus);
    if (!bEnable && f) {
        // Climbs from the focused window, so disabling a dialog also takes the focus from a
        // control inside it.
        for (Window* p = f; p; p = p->parent)
            if (p == w) {
                SetFocus(nullptr);
                break;
            }
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    Window* w = windowOf(hWnd);
    return w && w->enabled();
}

HWND SetFocus(HWND hWnd) {
    Manager& m = mgr();
    HWND old = m.focus;
    // A dead handle leaves the focus where it was.
    if (hWnd && !windowOf(hWnd)) return nullptr;
    if (old == hWnd) return old;
    // Set before WM_KILLFOCUS goes out, so GetFocus in that handler already gives the new window.
    m.focus = hWnd;
    if (windowOf(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window, and both
    // change `m.focus`. If so, no WM_SETFOCUS is sent from here.
    if (hWnd && m.focus == hWnd) {
        // Every dialog around it remembers it, to give the focus back later
        // (a property page and its sheet alike).
        Window* w = windowOf(hWnd);
        for (Window* p = w->parent; p; p = p->parent)
            if (p->dialog) p->lastFocus = hWnd;
        SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus(void) { return mgr().focus; }

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    Window* w = windowOf(hWnd);
    if (!w) return 0;
    // Read before the change, since the old value is the result.
    LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
    switch (nIndex) {
        case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(dwNewLong); break;
        case GWLP_USERDATA: w->userData = dwNewLong; break;
        case GWLP_ID: w->id = static_cast<int>(dwNewLong); break;
        // Writes the bits alone: setting WS_DISABLED this way sends no WM_ENABLE and does not move
        // the focus, unlike EnableWindow.
        case GWL_STYLE: w->style = static_cast<DWORD>(dwNewLong); break;
        case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(dwNewLong); break;
        default:
            // The remaining indexes belong to dialogs; for another window nothing is stored and
            // the result is 0.
            if (!w->dialog) return 0;
            if (nIndex == DWLP_MSGRESULT) w->msgResult = dwNewLong;
            else if (nIndex == DWLP_DLGPROC) w->dlgProc = reinterpret_cast<DLGPROC>(dwNewLong);
            else if (nIndex == DWLP_USER) w->dlgUser = dwNewLong;
            else return 0;
    }
    return old;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
    Window* w = windowOf(hWnd);
    if (!w) return 0;
    switch (nIndex) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_USERDATA: return w->userData;
        case GWLP_ID: return w->id;
        // Can be read but not set: SetWindowLongPtrA has no case for it.
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
        default:
            if (!w->dialog) return 0;
            if (nIndex == DWLP_MSGRESULT) return w->msgResult;
            if (nIndex == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dlgProc);
            if (nIndex == DWLP_USER) return w->dlgUser;
            return 0;
    }
}

// Icons and cursors are drawn by no one in a terminal; a handle stands for
// the resource so that callers can pass it on.
HICON LoadIconA(HINSTANCE, LPCSTR lpIconName) {
    // A numeric resource id serves as the handle itself; a resource given by name gets 1, so the
    // result is not null.
    return reinterpret_cast<HICON>(IS_INTRESOURCE(lpIconName) ? reinterpret_cast<ULONG_PTR>(lpIconName) : 1);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR lpCursorName) {
    return reinterpret_cast<HCURSOR>(IS_INTRESOURCE(lpCursorName) ? reinterpret_cast<ULONG_PTR>(lpCursorName) : 1);
}

void InitCommonControls(void) { registerBuiltinClasses(); }

// A missing control gives 0, the same as one that is not checked.
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    SendDlgItemMessageA(hDlg, nIDButton, BM_SETCHECK, uCheck, 0);
    return TRUE;
}
