// The Logging page: the log folder and three logs. The ids do not follow the
// fields' places: the Hit Log's file field has the highest.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
// Each log's key as the server reads it; a missing one is created only for a
// change of the user's (saveKey).
constexpr PageField kFields[] = {
    {IDC_LOG_PATH, RECORDFIELD(logPath), "\\Logs", "Log Path", 200, FieldKind::text},
    {IDC_LOG_GENERAL_ENABLED, RECORDFIELD(commonEnabled), "\\Logs\\HTTPd Common", "Enabled", 2, FieldKind::flag},
    {IDC_LOG_GENERAL_FILE, RECORDFIELD(commonFileName), "\\Logs\\HTTPd Common", "File Name", 200, FieldKind::text},
    {IDC_LOG_GENERAL_REVERSE_DNS, RECORDFIELD(reverseDnsLookup), "\\Logs\\HTTPd Common", "Reverse DNS Lookup", 2,
     FieldKind::flag},
    {IDC_LOG_HIT_ENABLED, RECORDFIELD(countEnabled), "\\Logs\\HTTPd Count", "Enabled", 2, FieldKind::flag},
    {IDC_LOG_HIT_FILE, RECORDFIELD(countFileName), "\\Logs\\HTTPd Count", "File Name", 200, FieldKind::text},
    {IDC_LOG_HIT_FILES_SENT, RECORDFIELD(countFiles), "\\Logs\\HTTPd Count", "Count Files", 2, FieldKind::flag},
    {IDC_LOG_HIT_CONNECTIONS, RECORDFIELD(countConnects), "\\Logs\\HTTPd Count", "Count Connects", 2, FieldKind::flag},
    {IDC_LOG_HIT_KB_SENT, RECORDFIELD(countKbytes), "\\Logs\\HTTPd Count", "Count Kbytes", 2, FieldKind::flag},
    {IDC_LOG_REFERENCE_ENABLED, RECORDFIELD(referenceEnabled), "\\Logs\\HTTPd Reference", "Enabled", 2,
     FieldKind::flag},
    {IDC_LOG_REFERENCE_FILE, RECORDFIELD(referenceFileName), "\\Logs\\HTTPd Reference", "File Name", 200,
     FieldKind::text},
};
// A text row's limit is one below its capacity, 200 against 201. A flag's limit equals its
// capacity, 2 against 2, because the loader itself sets the second byte to NUL after reading.
static_assert(readsFit(kFields));
}  // namespace

// Rows with the same key must stay next to each other: the loader opens a key anew whenever it
// changes from one row to the next, and savePage merges each run separately. The eleven rows form
// four runs, so a save calls mergeKey four times.
constinit const std::span<const PageField> kLoggingFields{kFields};

UINT CALLBACK LoggingPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK LoggingDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT4 = 0;
            fillPage(page, kLoggingFields);
            return TRUE;
        case WM_COMMAND:
            // Edit controls report typing with EN_CHANGE and check boxes report a click with
            // BN_CLICKED; without the second, a toggled flag would not mark the page as changed.
            if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED) fieldNotified(page, kLoggingFields);
            return TRUE;
        case WM_NOTIFY: return settingsPageNotify(page, lParam, &SHT4, FETCHLOGDATA);
        case WM_HELP: pageHelp(page); return TRUE;
    }
    return FALSE;
}

// Runs as the save that settingsPageNotify passes on. The controls go into KELVADDATA first, flags
// as "1" or "0", since the merge compares the record's text.
void FETCHLOGDATA(HWND page) {
    takePage(page, kLoggingFields);
    savePage(IDD_LOGGING_PAGE, kLoggingFields);
}
