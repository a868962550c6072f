// The Groups page and the group editor.
#pragma once

#include "platform/win32.h"

INT_PTR CALLBACK GroupsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
UINT CALLBACK GroupsPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
INT_PTR CALLBACK GroupDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
