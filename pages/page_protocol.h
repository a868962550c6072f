// What every page of the sheet does on WM_NOTIFY and on F1.
#pragma once

#include "platform/win32.h"

// The common part of every page's WM_NOTIFY: Help opens the help file;
// Apply and OK run `save`; OK and Cancel run the quit test over the flags,
// where `own` is the page's flag. A review (PSN_QUERYCHANGES) runs `save`
// too, with inQueryRound() true and no flag touched. The result is always
// TRUE.
BOOL pageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page));

// True while a save runs for a review only: its batch is rolled back, so
// the save must leave what lasts beyond it (what is still to be saved, what
// was never read) as it was.
bool inQueryRound();

// Help, or F1 on a page or in an editor it opened: the help file, at the
// section of that page.
void pageHelp(HWND window);
