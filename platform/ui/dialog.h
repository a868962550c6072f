// The dialog manager's pieces that the property sheet and the message box
// build on.
#pragma once

#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/layout.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

inline constexpr const char* kDialogClass = "#32770";

// The desktop's size in cells: the front end's, or 80 by 24 without one.
int desktopWidth();
int desktopHeight();

// Makes a dialog window (the dialog class, with `proc` as its dialog
// procedure) of `clientW` by `clientH` cells. A popup is framed, owned by
// `parent` and placed over it (see placement.h); a child (a property page)
// lies at `at` in `parent`, without a frame.
HWND createDialogWindow(const char* caption, DWORD style, DWORD exStyle, int clientW, int clientH, HWND parent,
                        bool asChild, Point at, DLGPROC proc, HINSTANCE instance);

// Makes the controls of `t` in `dlg` as `layout` places them, then sends
// WM_INITDIALOG and, when it answers TRUE, gives the first tab stop the focus.
void populateDialog(HWND dlg, const DialogTemplate& t, const DialogLayout& layout, LPARAM param);

// Moves the controls `dlg` made from its template to where `layout` places
// them and sizes `dlg` to it; a popup is placed anew over its owner. Focus,
// text and selections stay as they are.
void applyLayout(HWND dlg, const DialogLayout& layout);
// `t` laid out in the room over `owner`, or on the whole desktop when it
// cannot be made to fit there.
DialogLayout layoutOver(const DialogTemplate& t, const Window* owner);

// Runs a modal loop for `dlg` until EndDialog, with `owner` (a top-level
// window, may be null) disabled meanwhile. A quit request ends the loop and
// is posted again. Returns the EndDialog result, or -1 after a quit.
// `hook`, when given, sees each message first and may take it (true).
INT_PTR runModal(HWND dlg, HWND owner, bool (*hook)(HWND dlg, const MSG& msg) = nullptr);

// The controls Tab moves over: visible, enabled WS_TABSTOP controls of
// `dlg` and of the child dialogs in it (property pages), in order.
std::vector<Window*> tabStops(Window* dlg);
// Gives the focus to the first tab stop of `dlg` (or of a page of it).
void focusFirstTabStop(Window* dlg);

// The dialog whose controls `w` is among (its nearest dialog ancestor).
Window* dialogOf(Window* w);

}  // namespace platform::ui
