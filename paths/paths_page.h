// The Paths page and the path editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK PathsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK PathsPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
// The editor; the lParam of WM_INITDIALOG is the page's list of names,
// which it asks first whether a name is taken (null: it asks the table only).
INT_PTR CALLBACK PathDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
