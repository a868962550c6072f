// The Logging page: the log folder and three logs. The ids do not follow the
// fields' places: the Hit Log's file field has the highest.

#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"
#include "shell/shell.h"

namespace {
bool FILLING;
}

UINT CALLBACK LoggingPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK LoggingDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT4 = 0;
            FILLING = true;
            SHOWFIELD(page, IDC_LOG_PATH, KELVADDATA.logPath, sizeof KELVADDATA.logPath);
            SHOWFIELD(page, IDC_LOG_GENERAL_FILE, KELVADDATA.commonFileName, sizeof KELVADDATA.commonFileName);
            SHOWFIELD(page, IDC_LOG_HIT_FILE, KELVADDATA.countFileName, sizeof KELVADDATA.countFileName);
            SHOWFIELD(page, IDC_LOG_REFERENCE_FILE, KELVADDATA.referenceFileName, sizeof KELVADDATA.referenceFileName);
            SHOWFLAG(page, IDC_LOG_GENERAL_ENABLED, KELVADDATA.commonEnabled);
            SHOWFLAG(page, IDC_LOG_GENERAL_REVERSE_DNS, KELVADDATA.reverseDnsLookup);
            SHOWFLAG(page, IDC_LOG_HIT_ENABLED, KELVADDATA.countEnabled);
            SHOWFLAG(page, IDC_LOG_HIT_CONNECTIONS, KELVADDATA.countConnects);
            SHOWFLAG(page, IDC_LOG_HIT_KB_SENT, KELVADDATA.countKbytes);
            SHOWFLAG(page, IDC_LOG_HIT_FILES_SENT, KELVADDATA.countFiles);
            SHOWFLAG(page, IDC_LOG_REFERENCE_ENABLED, KELVADDATA.referenceEnabled);
            FILLING = false;
            return TRUE;
        case WM_COMMAND:
            if (!FILLING && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) MARKCHANGED(page);
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT4, FETCHLOGDATA);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}

void FETCHLOGDATA(HWND page) {
    TAKEFIELD(page, IDC_LOG_PATH, KELVADDATA.logPath, sizeof KELVADDATA.logPath);
    TAKEFIELD(page, IDC_LOG_GENERAL_FILE, KELVADDATA.commonFileName, sizeof KELVADDATA.commonFileName);
    TAKEFIELD(page, IDC_LOG_HIT_FILE, KELVADDATA.countFileName, sizeof KELVADDATA.countFileName);
    TAKEFIELD(page, IDC_LOG_REFERENCE_FILE, KELVADDATA.referenceFileName, sizeof KELVADDATA.referenceFileName);
    TAKEFLAG(page, IDC_LOG_GENERAL_ENABLED, KELVADDATA.commonEnabled);
    TAKEFLAG(page, IDC_LOG_GENERAL_REVERSE_DNS, KELVADDATA.reverseDnsLookup);
    TAKEFLAG(page, IDC_LOG_HIT_ENABLED, KELVADDATA.countEnabled);
    TAKEFLAG(page, IDC_LOG_HIT_CONNECTIONS, KELVADDATA.countConnects);
    TAKEFLAG(page, IDC_LOG_HIT_KB_SENT, KELVADDATA.countKbytes);
    TAKEFLAG(page, IDC_LOG_HIT_FILES_SENT, KELVADDATA.countFiles);
    TAKEFLAG(page, IDC_LOG_REFERENCE_ENABLED, KELVADDATA.referenceEnabled);
    // A missing key is created only for a change of the user's (SAVEKEY).
    SAVEKEY("\\Logs", {{"Log Path", KELVADDATA.logPath}});
    SAVEKEY("\\Logs\\HTTPd Common",
            {{"Enabled", KELVADDATA.commonEnabled},
             {"File Name", KELVADDATA.commonFileName},
             {"Reverse DNS Lookup", KELVADDATA.reverseDnsLookup}});
    SAVEKEY("\\Logs\\HTTPd Count",
            {{"Enabled", KELVADDATA.countEnabled},
             {"File Name", KELVADDATA.countFileName},
             {"Count Files", KELVADDATA.countFiles},
             {"Count Connects", KELVADDATA.countConnects},
             {"Count Kbytes", KELVADDATA.countKbytes}});
    SAVEKEY("\\Logs\\HTTPd Reference",
            {{"Enabled", KELVADDATA.referenceEnabled}, {"File Name", KELVADDATA.referenceFileName}});
}
