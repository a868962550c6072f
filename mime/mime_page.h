// The MIME page and the MIME editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK MIMEDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK MIMEPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
INT_PTR CALLBACK MIMEsDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
