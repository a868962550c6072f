// The spine: startup, the hidden main window, the property sheet, and the
// protocol every page follows. Globals live for the whole run.
#pragma once

#include "platform/win32.h"

extern HINSTANCE HINST;         // the module, set first in WinMain
extern HICON HICONAPP;          // icon IDI_KELVAD
extern const char SZAPPNAME[];  // "Kelvad HTTP Server Configuration"
extern HWND HWNDMAIN;           // null until the main window's creation returns
extern HWND HWNDCTRL;           // scratch: the control a page looked up last
// Page-done flags: 1 when the page is done (never opened, or it handled OK
// or Cancel), 0 while it is open.
extern LONG SHT1, SHT2, SHT3, SHT4, SHT5, SHT6, SHT7, SHT8;

// Hand-over between a list page and its editor: the table position of the
// entry, whether it is an edit (or a new entry), and whether the editor
// wrote it.
extern int32_t INDEX;
extern bool BEDIT;
extern bool BOKFLAG;

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CREATEPROPERTYSHEET(HWND parent);
int CALLBACK PropSheetProc(HWND sheet, UINT message, LPARAM lParam);

// The common part of every page's WM_NOTIFY: Help opens the help file;
// Apply and OK run `save`; OK and Cancel run the quit test over the flags,
// where `own` is the page's flag. The result is always TRUE.
BOOL PAGENOTIFY(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page));

// F1 on a page: the "not yet implemented" box; the HTTP page also opens the
// help file.
void PAGEHELP(HWND page, bool openHelpFile);
