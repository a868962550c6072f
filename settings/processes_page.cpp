// The Processes page: the process pool's five figures. The field ids do not
// follow the rows: the top field is IDC_PROCESSES_INITIAL.

#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"
#include "shell/shell.h"

namespace {
bool FILLING;
}

UINT CALLBACK ProcessesPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK ProcessesDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT3 = 0;
            FILLING = true;
            SHOWFIELD(page, IDC_PROCESSES_INITIAL, KELVADDATA.initialProcesses, sizeof KELVADDATA.initialProcesses);
            SHOWFIELD(page, IDC_PROCESSES_MAX, KELVADDATA.maxProcesses, sizeof KELVADDATA.maxProcesses);
            SHOWFIELD(page, IDC_PROCESSES_FREE, KELVADDATA.freeProcesses, sizeof KELVADDATA.freeProcesses);
            SHOWFIELD(page, IDC_PROCESSES_COMPACT_PERIOD, KELVADDATA.processTimeToLive,
                      sizeof KELVADDATA.processTimeToLive);
            SHOWFIELD(page, IDC_PROCESSES_COMPACT_LAZINESS, KELVADDATA.timeToLiveChecking,
                      sizeof KELVADDATA.timeToLiveChecking);
            FILLING = false;
            return TRUE;
        case WM_COMMAND:
            if (!FILLING && HIWORD(wParam) == EN_CHANGE) MARKCHANGED(page);
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT3, FETCHPROCESSDATA);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}

void FETCHPROCESSDATA(HWND page) {
    TAKEFIELD(page, IDC_PROCESSES_INITIAL, KELVADDATA.initialProcesses, sizeof KELVADDATA.initialProcesses);
    TAKEFIELD(page, IDC_PROCESSES_MAX, KELVADDATA.maxProcesses, sizeof KELVADDATA.maxProcesses);
    TAKEFIELD(page, IDC_PROCESSES_FREE, KELVADDATA.freeProcesses, sizeof KELVADDATA.freeProcesses);
    TAKEFIELD(page, IDC_PROCESSES_COMPACT_PERIOD, KELVADDATA.processTimeToLive, sizeof KELVADDATA.processTimeToLive);
    TAKEFIELD(page, IDC_PROCESSES_COMPACT_LAZINESS, KELVADDATA.timeToLiveChecking,
              sizeof KELVADDATA.timeToLiveChecking);
    // "Processes" holds the maximum too: the server reads it so.
    SAVEKEY("\\HTTPd",
            {{"Processes", KELVADDATA.maxProcesses},
             {"Initial Processes", KELVADDATA.initialProcesses},
             {"Max Processes", KELVADDATA.maxProcesses},
             {"Free Processes", KELVADDATA.freeProcesses},
             {"Process Time-To-Live", KELVADDATA.processTimeToLive},
             {"Time-To-Live Checking", KELVADDATA.timeToLiveChecking}});
}
