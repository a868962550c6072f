// The HTTP page: DNS entry, port, index file name, error message path.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
// The order of rows matters beyond this page: the loader reads the first two, then the first row
// of the Processes page, then the rest from Index File Name on. A row put in above Port would
// shift that split.
constexpr PageField kFields[] = {
    {IDC_HTTP_DNS_ENTRY, RECORDFIELD(dnsEntry), "", "DNS Entry", 150, FieldKind::text},
    {IDC_HTTP_PORT, RECORDFIELD(port), "\\HTTPd", "Port", 5, FieldKind::number},
    {IDC_HTTP_INDEX_FILE, RECORDFIELD(indexFileName), "\\HTTPd", "Index File Name", 20, FieldKind::text},
    {IDC_HTTP_ERROR_PATH, RECORDFIELD(errorPath), "\\HTTPd", "Error Path", 200, FieldKind::text},
};
static_assert(readsFit(kFields));
}  // namespace

constinit const std::span<const PageField> kHttpFields{kFields};

UINT CALLBACK HTTPPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK HTTPDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT1 = 0;
            fillPage(page, kHttpFields);
            return TRUE;
        case WM_COMMAND:
            // No id is checked, since fieldNotified compares the whole page: a port typed back to
            // its old text makes the page unchanged again.
            if (HIWORD(wParam) == EN_CHANGE) fieldNotified(page, kHttpFields);
            return TRUE;
        case WM_NOTIFY: return settingsPageNotify(page, lParam, &SHT1, FETCHHTTPDATA);
        case WM_HELP: pageHelp(page); return TRUE;
    }
    return FALSE;
}

// The record must hold the controls' text before savePage merges it.
void FETCHHTTPDATA(HWND page) {
    takePage(page, kHttpFields);
    savePage(IDD_HTTP_PAGE, kHttpFields);
}
