// The HTTP page: DNS entry, port, index file name, error message path.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
constexpr PAGEFIELD FIELDS[] = {
    {IDC_HTTP_DNS_ENTRY, RECORDFIELD(dnsEntry), "", "DNS Entry", 150, TEXTFIELD},
    {IDC_HTTP_PORT, RECORDFIELD(port), "\\HTTPd", "Port", 5, NUMBERFIELD},
    {IDC_HTTP_INDEX_FILE, RECORDFIELD(indexFileName), "\\HTTPd", "Index File Name", 20, TEXTFIELD},
    {IDC_HTTP_ERROR_PATH, RECORDFIELD(errorPath), "\\HTTPd", "Error Path", 200, TEXTFIELD},
};
static_assert(READSFIT(FIELDS));
}  // namespace

constinit const std::span<const PAGEFIELD> HTTPFIELDS{FIELDS};

UINT CALLBACK HTTPPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK HTTPDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT1 = 0;
            SHOWPAGE(page, HTTPFIELDS);
            return TRUE;
        case WM_COMMAND: {
            // Any notification of the four fields, filling them included,
            // marks the page changed.
            int id = LOWORD(wParam);
            if (id >= IDC_HTTP_DNS_ENTRY && id <= IDC_HTTP_ERROR_PATH) MARKCHANGED(page);
            return TRUE;
        }
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT1, FETCHHTTPDATA);
        case WM_HELP: PAGEHELP(page, true); return TRUE;
    }
    return FALSE;
}

void FETCHHTTPDATA(HWND page) {
    TAKEPAGE(page, HTTPFIELDS);
    SAVEPAGE(HTTPFIELDS);
}
