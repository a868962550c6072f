// CREATEPROPERTYSHEET: the sheet of the pages, in sheet order.

#include "settings/settings_pages.h"
#include "groups/groups_page.h"
#include "mime/mime_page.h"
#include "paths/paths_page.h"
#include "users/users_page.h"
#include "shell/list_page.h"
#include "shell/shell.h"

namespace {

struct PageRow {
    int templateId;
    DLGPROC dialog;
    LPFNPSPCALLBACKA callback;
};

// The pages in sheet order.
const PageRow PAGES[] = {
    {101, HTTPDlgProc, HTTPPageProc},
    {102, CGIDlgProc, CGIPageProc},
    {103, ProcessesDlgProc, ProcessesPageProc},
    {104, LoggingDlgProc, LoggingPageProc},
    {105, PathsDlgProc, PathsPageProc},
    {106, UsersDlgProc, UsersPageProc},
    {107, GroupsDlgProc, GroupsPageProc},
    {108, MIMEDlgProc, MIMEPageProc},
};
constexpr UINT PAGECOUNT = sizeof PAGES / sizeof PAGES[0];

}  // namespace

int CALLBACK PropSheetProc(HWND, UINT, LPARAM) { return 0; }

void CREATEPROPERTYSHEET(HWND parent) {
    PROPSHEETPAGEA pages[PAGECOUNT] = {};
    for (UINT i = 0; i < PAGECOUNT; ++i) {
        pages[i].dwSize = PROPSHEETPAGEA_V1_SIZE;
        pages[i].dwFlags = PSP_USECALLBACK | PSP_HASHELP;
        pages[i].hInstance = HINST;
        pages[i].pszTemplate = MAKEINTRESOURCEA(PAGES[i].templateId);
        pages[i].pfnDlgProc = PAGES[i].dialog;
        pages[i].pfnCallback = PAGES[i].callback;
        pages[i].lParam = 0;
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.hwndParent = parent;
    header.hInstance = HINST;
    header.pszCaption = "Kelvad HTTP Server";
    header.nPages = PAGECOUNT;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = PropSheetProc;

    SHT1 = SHT2 = SHT3 = SHT4 = SHT5 = SHT6 = SHT7 = SHT8 = 1;
    RESETLISTPAGES();
    // A sheet that cannot be shown posts no quit request from its pages:
    // the program must not wait for one behind a window never shown.
    if (PropertySheetA(&header) < 0) PostQuitMessage(1);
}
