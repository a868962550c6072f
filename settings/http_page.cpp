// The HTTP page: DNS entry, port, index file name, error message path.

#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"
#include "shell/shell.h"

UINT CALLBACK HTTPPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK HTTPDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT1 = 0;
            SHOWFIELD(page, IDC_HTTP_DNS_ENTRY, KELVADDATA.dnsEntry, sizeof KELVADDATA.dnsEntry);
            SHOWFIELD(page, IDC_HTTP_PORT, KELVADDATA.port, sizeof KELVADDATA.port);
            SHOWFIELD(page, IDC_HTTP_INDEX_FILE, KELVADDATA.indexFileName, sizeof KELVADDATA.indexFileName);
            SHOWFIELD(page, IDC_HTTP_ERROR_PATH, KELVADDATA.errorPath, sizeof KELVADDATA.errorPath);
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
    TAKEFIELD(page, IDC_HTTP_DNS_ENTRY, KELVADDATA.dnsEntry, sizeof KELVADDATA.dnsEntry);
    TAKEFIELD(page, IDC_HTTP_PORT, KELVADDATA.port, sizeof KELVADDATA.port);
    TAKEFIELD(page, IDC_HTTP_INDEX_FILE, KELVADDATA.indexFileName, sizeof KELVADDATA.indexFileName);
    TAKEFIELD(page, IDC_HTTP_ERROR_PATH, KELVADDATA.errorPath, sizeof KELVADDATA.errorPath);
    SAVEKEY("", {{"DNS Entry", KELVADDATA.dnsEntry}});
    SAVEKEY("\\HTTPd",
            {{"Port", KELVADDATA.port},
             {"Index File Name", KELVADDATA.indexFileName},
             {"Error Path", KELVADDATA.errorPath}});
}
