// The MIME page and the MIME editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK MIMEDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK MIMEPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
// The editor; the lParam of WM_INITDIALOG is the page's list of names,
// which it asks first whether a name is taken (null: it asks the table only).
INT_PTR CALLBACK MIMEsDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
