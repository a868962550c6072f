// What every page of the sheet does on WM_NOTIFY and on F1.
#pragma once

#include "platform/win32.h"

// The common part of every page's WM_NOTIFY: Help opens the help file;
// Apply and OK run `save`; OK and Cancel run the quit test over the flags,
// where `own` is the page's flag. The result is always TRUE.
BOOL pageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page));

// F1 on a page: the "not yet implemented" box; the HTTP page also opens the
// help file.
void pageHelp(HWND page, bool openHelpFile);
