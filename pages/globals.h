// The program's globals, for the whole run: set by startup, shared by every
// page and editor.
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
