// The Logging page: the log folder and three logs. The Hit Log's file field
// is 111 and the Reference Log's is 109, whatever their places suggest.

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
            SHOWFIELD(page, 101, KELVADDATA.logPath, sizeof KELVADDATA.logPath);
            SHOWFIELD(page, 104, KELVADDATA.commonFileName, sizeof KELVADDATA.commonFileName);
            SHOWFIELD(page, 111, KELVADDATA.countFileName, sizeof KELVADDATA.countFileName);
            SHOWFIELD(page, 109, KELVADDATA.referenceFileName, sizeof KELVADDATA.referenceFileName);
            SHOWFLAG(page, 102, KELVADDATA.commonEnabled);
            SHOWFLAG(page, 103, KELVADDATA.reverseDnsLookup);
            SHOWFLAG(page, 105, KELVADDATA.countEnabled);
            SHOWFLAG(page, 106, KELVADDATA.countConnects);
            SHOWFLAG(page, 107, KELVADDATA.countKbytes);
            SHOWFLAG(page, 108, KELVADDATA.countFiles);
            SHOWFLAG(page, 110, KELVADDATA.referenceEnabled);
            FILLING = false;
            return TRUE;
        case WM_COMMAND:
            if (!FILLING && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) MARKCHANGED(page);
            return TRUE;
        case WM_NOTIFY:
            return PAGENOTIFY(page, lParam, &SHT4, FETCHLOGDATA);
        case WM_HELP:
            PAGEHELP(page, false);
            return TRUE;
    }
    return FALSE;
}

void FETCHLOGDATA(HWND page) {
    TAKEFIELD(page, 101, KELVADDATA.logPath, sizeof KELVADDATA.logPath);
    TAKEFIELD(page, 104, KELVADDATA.commonFileName, sizeof KELVADDATA.commonFileName);
    TAKEFIELD(page, 111, KELVADDATA.countFileName, sizeof KELVADDATA.countFileName);
    TAKEFIELD(page, 109, KELVADDATA.referenceFileName, sizeof KELVADDATA.referenceFileName);
    TAKEFLAG(page, 102, KELVADDATA.commonEnabled);
    TAKEFLAG(page, 103, KELVADDATA.reverseDnsLookup);
    TAKEFLAG(page, 105, KELVADDATA.countEnabled);
    TAKEFLAG(page, 106, KELVADDATA.countConnects);
    TAKEFLAG(page, 107, KELVADDATA.countKbytes);
    TAKEFLAG(page, 108, KELVADDATA.countFiles);
    TAKEFLAG(page, 110, KELVADDATA.referenceEnabled);
    // A missing key is created only for a change of the user's (SAVEKEY).
    SAVEKEY("\\Logs", {{"Log Path", KELVADDATA.logPath}});
    SAVEKEY("\\Logs\\HTTPd Common", {{"Enabled", KELVADDATA.commonEnabled},
                                      {"File Name", KELVADDATA.commonFileName},
                                      {"Reverse DNS Lookup", KELVADDATA.reverseDnsLookup}});
    SAVEKEY("\\Logs\\HTTPd Count", {{"Enabled", KELVADDATA.countEnabled},
                                     {"File Name", KELVADDATA.countFileName},
                                     {"Count Files", KELVADDATA.countFiles},
                                     {"Count Connects", KELVADDATA.countConnects},
                                     {"Count Kbytes", KELVADDATA.countKbytes}});
    SAVEKEY("\\Logs\\HTTPd Reference", {{"Enabled", KELVADDATA.referenceEnabled},
                                         {"File Name", KELVADDATA.referenceFileName}});
}
