// The window manager: window objects behind HWNDs, classes, the message
// queue, focus, capture and the desktop's z-order. Controls, dialogs and the
// property sheet are built on this; the application sees only win32.h.
//
// Map of window_manager.cpp:
//   1. Handles and classes
//   2. Creation and destruction
//   3. Text, styles, focus, enabled state
//   4. The queue and the pump: posted messages, quit, input to messages
//   5. Painting the desktop
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/input.h"
#include "platform/win32.h"

namespace platform::ui {

struct Window;

// How a class draws a window into the canvas; `area` is the window's
// rectangle on the desktop.
using PaintFn = void (*)(Window& w, Canvas& c, const Rect& area);

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    PaintFn paint = nullptr;  // null: nothing of its own, children only
    HICON icon = nullptr;
};

// A control's own data (an edit's text and caret, a list's items).
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    std::string text;
    DWORD style = 0, exStyle = 0;
    int id = 0;
    Window* parent = nullptr;       // child windows
    Window* owner = nullptr;        // top-level windows: the owner, if any
    std::vector<Window*> children;  // in creation order, which is tab order
    Rect rect;                      // cells; relative to the parent's area, or the desktop
    // Made from a template: its rectangle there in dialog units (relative to
    // the parent's client area); w == 0 for a window made in cells.
    Rect units;
    LONG_PTR userData = 0;
    // Dialogs.
    bool dialog = false;
    DLGPROC dlgProc = nullptr;
    LONG_PTR msgResult = 0;  // DWLP_MSGRESULT
    LONG_PTR dlgUser = 0;    // DWLP_USER
    bool ended = false;      // EndDialog was called
    INT_PTR endResult = 0;
    HWND lastFocus = nullptr;  // the control to give the focus back to
    std::unique_ptr<ControlState> state;
    bool destroyed = false;
    // Top-level windows: the keys the hint line offers while this window is
    // active, as "Key Action" pairs two spaces apart; and how it lays
    // itself out again for a new desktop size (null: it is centred anew).
    std::string hints;
    std::function<void()> relayout;
    // Dialogs made from a template: their controls, in the template's order.
    std::vector<HWND> templateControls;
    // With the focus here a lone Esc throws nothing away (the find line's
    // closes only the line): a front end may tell it from the start of a
    // key's sequence sooner.
    bool quickEscape = false;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool child() const { return (style & WS_CHILD) != 0; }
    template <class T>
    T* stateAs() {
        return static_cast<T*>(state.get());
    }
};

// --- 1. Handles and classes ---

// The window behind a handle; null for a bad or destroyed one.
Window* windowOf(HWND h);
// Registers a class of the platform's own, drawn by `paint`.
void registerSystemClass(const char* name, WNDPROC proc, PaintFn paint);
WindowClass* findClass(LPCSTR name);

// --- 2. Creation ---

// Creates a window with its rectangle in cells. WM_CREATE (with a
// CREATESTRUCT-free lParam: `param`) is sent before it returns.
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, const Rect& cells, HWND parent, int id,
                  HINSTANCE instance, LPVOID param);

// --- 3. State ---

// The top-level window a window belongs to.
Window* topLevelOf(Window* w);
// Screen rectangle of a window (its rect summed up through its parents).
Rect screenRect(const Window* w);
bool reallyVisible(const Window* w);  // it and every parent visible
bool reallyEnabled(const Window* w);  // it and every parent enabled
// Sends WM_COMMAND(id, code) to the parent, from the control `w`.
void notifyParent(Window& w, int code);

// The window that gets all mouse input while it holds the capture (an open
// drop-down list, a list whose scroll bar's thumb is dragged), in its own
// coordinates, wherever the pointer is.
void setCapture(HWND h);
void releaseCapture();
HWND capture();

// Key modifiers of the input being handled.
bool shiftDown();
bool ctrlDown();
bool altDown();

// --- 4. The queue ---

// Takes the next message, waiting for input when the queue is empty.
// Returns false for WM_QUIT, which it consumes; a modal loop that meets it
// posts it again (repostQuit) and ends.
bool nextMessage(MSG& msg);
void repostQuit(int code);
// Whether a quit request is waiting, and its code; the property sheet puts
// it back as it was when an apply round fails.
struct QuitState {
    bool pending = false;
    int code = 0;
};
QuitState quitState();
void setQuitState(QuitState q);
// Delivers a message: the hook of the dialog manager first (keys of modal
// dialogs), then the window procedure.
LRESULT dispatch(const MSG& msg);

// A modal loop runs this for each message before dispatching it; true
// means the message was handled (keyboard navigation of the dialog `dlg`).
bool dialogMessage(HWND dlg, MSG& msg);

// Top-level windows, bottom to top; the last visible enabled one is active.
const std::vector<Window*>& topLevels();
Window* activeWindow();
void bringToTop(Window* w);

// --- 5. Painting ---

// Draws the whole desktop as it stands, the key hints on its last row when
// no window covers it, and the note that the terminal is too small when it is.
void paintDesktop(Canvas& c);
// Lays every top-level window out again for the desktop's size now.
void relayoutDesktop();
// Painting that must lie above every window (an open drop-down list):
// called by a paint function, run after all windows are drawn.
void paintOnTop(std::function<void(Canvas&)> fn);

}  // namespace platform::ui
