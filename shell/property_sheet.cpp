// CREATEPROPERTYSHEET: the sheet of the pages, in sheet order.

#include <algorithm>

#include "groups/groups_page.h"
#include "lists/lists_saved.h"
#include "lists/updated_lists.h"
#include "mime/mime_page.h"
#include "pages/globals.h"
#include "pages/merge_round.h"
#include "paths/paths_page.h"
#include "resources/kelvad_ids.h"
#include "review/pending_review.h"
#include "settings/settings_pages.h"
#include "settings/settings_saved.h"
#include "shell/shell.h"
#include "users/users_page.h"

namespace {

struct PageRow {
    int templateId;
    DLGPROC dialog;
    LPFNPSPCALLBACKA callback;
};

// The pages in sheet order.
const PageRow kPages[] = {
    {IDD_HTTP_PAGE, HTTPDlgProc, HTTPPageProc},
    {IDD_CGI_PAGE, CGIDlgProc, CGIPageProc},
    {IDD_PROCESSES_PAGE, ProcessesDlgProc, ProcessesPageProc},
    {IDD_LOGGING_PAGE, LoggingDlgProc, LoggingPageProc},
    {IDD_PATHS_PAGE, PathsDlgProc, PathsPageProc},
    {IDD_USERS_PAGE, UsersDlgProc, UsersPageProc},
    {IDD_GROUPS_PAGE, GroupsDlgProc, GroupsPageProc},
    {IDD_MIME_PAGE, MIMEDlgProc, MIMEPageProc},
};
constexpr UINT kPageCount = sizeof kPages / sizeof kPages[0];

}  // namespace

namespace {

// The journal's newest round as the round's batch found it, while the
// batch holds the hive and nobody else commits; whether other writers
// committed since the tree the pages hold was read.
int64_t newestBefore = 0;
bool othersCommitted = false;

int64_t newestRound() {
    int64_t id = 0;
    return RegLatestRoundA(&id) == ERROR_SUCCESS ? id : 0;
}

// After the commit, without asking the hive again: the round it recorded,
// or none when it changed nothing.
int64_t savedRound() {
    int64_t id = 0;
    RegCommittedRoundA(&id);
    return std::max(id, newestBefore);
}

}  // namespace

// The round's end: the conflicts its pages noted are asked about before the
// commit; after it, the pages hold the tree as saved.
int CALLBACK PropSheetProc(HWND sheet, UINT message, LPARAM lParam) {
    switch (message) {
        case PSCB_REVIEW: showPendingChanges(sheet); break;
        case PSCB_APPLYING: othersCommitted = newestRound() > mergeBase(); return settleConflicts(sheet) ? 0 : 1;
        case PSCB_APPLIED: {
            // After OK the program ends: nothing is to be shown again.
            const bool show = othersCommitted && lParam == 0;
            const int64_t since = mergeBase();
            setMergeBase(savedRound());
            settingsSaved(show);
            listsSaved(show, since);
            break;
        }
    }
    return 0;
}

void CREATEPROPERTYSHEET(HWND parent) {
    PROPSHEETPAGEA pages[kPageCount] = {};
    for (UINT i = 0; i < kPageCount; ++i) {
        pages[i].dwSize = PROPSHEETPAGEA_V1_SIZE;
        pages[i].dwFlags = PSP_USECALLBACK | PSP_HASHELP;
        pages[i].hInstance = HINST;
        pages[i].pszTemplate = MAKEINTRESOURCEA(kPages[i].templateId);
        pages[i].pfnDlgProc = kPages[i].dialog;
        pages[i].pfnCallback = kPages[i].callback;
        pages[i].lParam = 0;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    // Shown as loaded, and nothing of it to be changed: no save could be written.
    if (RegIsHiveReadOnlyA(nullptr, 0)) header.dwFlags |= PSH_READONLY;
    header.hwndParent = parent;
    header.hInstance = HINST;
    header.pszCaption = "Kelvad HTTP Server";
    header.nPages = kPageCount;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = PropSheetProc;

    SHT1 = SHT2 = SHT3 = SHT4 = SHT5 = SHT6 = SHT7 = SHT8 = 1;
    resetListPages();
    // A sheet that cannot be shown posts no quit request from its pages:
    // the program must not wait for one behind a window never shown.
    if (PropertySheetA(&header) < 0) PostQuitMessage(1);
}
