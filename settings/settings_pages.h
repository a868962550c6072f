// The four pages that edit KELVADDATA: their fields, dialog procedures,
// page callbacks and save steps.
#pragma once

#include <span>

#include "platform/win32.h"
#include "settings/page_fields.h"

// Each page's fields in the order its save writes them. The loader reads
// the same rows (loadSettings).
extern const std::span<const PageField> kHttpFields;
extern const std::span<const PageField> kCgiFields;
extern const std::span<const PageField> kProcessesFields;
extern const std::span<const PageField> kLoggingFields;

INT_PTR CALLBACK HTTPDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CGIDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProcessesDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LoggingDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Page callbacks: 1 for PSPCB_CREATE, 0 for anything else.
UINT CALLBACK HTTPPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
UINT CALLBACK CGIPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
UINT CALLBACK ProcessesPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);
UINT CALLBACK LoggingPageProc(HWND page, UINT message, LPPROPSHEETPAGEA record);

// Save steps: copy the page's controls into KELVADDATA, then write them.
void FETCHHTTPDATA(HWND page);
void FETCHCGIDATA(HWND page);
void FETCHPROCESSDATA(HWND page);
void FETCHLOGDATA(HWND page);
