// The Users page and the user editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK UsersDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK UsersPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
// The user editor; the lParam of WM_INITDIALOG is the page's list of names,
// which it asks first whether a name is taken (null: it asks the table only).
INT_PTR CALLBACK UserDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
