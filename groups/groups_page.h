// The Groups page and the group editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK GroupsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK GroupsPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
// The editor; the lParam of WM_INITDIALOG is the page's list of names,
// which it asks first whether a name is taken (null: it asks the table only).
INT_PTR CALLBACK GroupDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
