// The Paths page: the mappings by HTTP path, the details of the one
// selected, and New, Edit and Delete through the path editor.

#include "paths/paths_page.h"

#include <cstring>

#include "lists/list_driver.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "paths/dir_store.h"
#include "resources/kelvad_ids.h"

namespace {

HWND HWNDTXT;  // scratch: the value field looked up last

void showValue(HWND page, int id, const char* text) {
    HWNDTXT = GetDlgItem(page, id);
    SetWindowTextA(HWNDTXT, text);
}

void showDetails(HWND page, size_t i) {
    const DirEntry& d = *DIRINFO[i];
    showValue(page, IDC_PATHS_LOCAL, d.localDirectory);
    showValue(page, IDC_PATHS_TYPE, std::strcmp(d.scripting, "CGI") == 0 ? "CGI" : "Normal");
    showValue(page, IDC_PATHS_LISTING, std::strcmp(d.allowListing, "1") == 0 ? "Yes" : "No");
    // A name that is no user or group is shown as such: nobody matches it.
    showValue(page, IDC_PATHS_WHO, principalShown(d.authorizedUser).c_str());
    showValue(page, IDC_PATHS_WHERE, std::strlen(d.authorizedLocation) >= 10 ? d.authorizedLocation : "Anywhere");
}

const ListPageDesc kPage = {
    .store = dirList,
    .fetch = FETCHPATHDATA,
    .done = &SHT5,
    .editor = IDD_PATH_EDITOR,
    .editorProc = PathDlgProc,
    .id = {IDC_PATHS_LIST, IDC_PATHS_NEW, IDC_PATHS_EDIT, IDC_PATHS_DELETE, IDC_PATHS_NOTICE},
    .words = {"path", "directory mapping", "directory mappings"},
    .selected = showDetails,
};

}  // namespace

UINT CALLBACK PathsPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return listPageCallback(message); }

INT_PTR CALLBACK PathsDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return listPageProc(kPage, h, m, w, l); }
