// The Processes page: the process pool's five figures. The field ids do not
// follow the rows: the top field is IDC_PROCESSES_INITIAL.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
constexpr PageField kFields[] = {
    // "Processes" holds the maximum too: the server reads it so. The loader
    // reads it into the field "Initial Processes" replaces later.
    {kNoControl, RECORDFIELD(maxProcesses), "\\HTTPd", "Processes", 5, FieldKind::number, KELVADDATA.initialProcesses},
    {IDC_PROCESSES_INITIAL, RECORDFIELD(initialProcesses), "\\HTTPd", "Initial Processes", 5, FieldKind::number},
    {IDC_PROCESSES_MAX, RECORDFIELD(maxProcesses), "\\HTTPd", "Max Processes", 5, FieldKind::number},
    {IDC_PROCESSES_FREE, RECORDFIELD(freeProcesses), "\\HTTPd", "Free Processes", 5, FieldKind::number},
    {IDC_PROCESSES_COMPACT_PERIOD, RECORDFIELD(processTimeToLive), "\\HTTPd", "Process Time-To-Live", 5,
     FieldKind::number},
    {IDC_PROCESSES_COMPACT_LAZINESS, RECORDFIELD(timeToLiveChecking), "\\HTTPd", "Time-To-Live Checking", 5,
     FieldKind::number},
};
static_assert(readsFit(kFields));
}  // namespace

constinit const std::span<const PageField> kProcessesFields{kFields};

UINT CALLBACK ProcessesPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK ProcessesDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT3 = 0;
            fillPage(page, kProcessesFields);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_CHANGE) fieldNotified(page, kProcessesFields);
            return TRUE;
        case WM_NOTIFY: return settingsPageNotify(page, lParam, &SHT3, FETCHPROCESSDATA);
        case WM_HELP: pageHelp(page); return TRUE;
    }
    return FALSE;
}

void FETCHPROCESSDATA(HWND page) {
    takePage(page, kProcessesFields);
    savePage(IDD_PROCESSES_PAGE, kProcessesFields);
}
