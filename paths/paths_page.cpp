// The Paths page: the mappings by HTTP path, the details of the one
// selected, and New, Edit and Delete through the path editor.

#include "paths/paths_page.h"

#include <cstring>
#include <string>

#include "paths/dir_store.h"
#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/principals.h"
#include "shell/shell.h"

namespace {

constexpr int LIST = IDC_PATHS_LIST, NEWPATH = IDC_PATHS_NEW, EDITPATH = IDC_PATHS_EDIT, DELETEPATH = IDC_PATHS_DELETE,
              NOTICE = IDC_PATHS_NOTICE;
HWND HWNDTXT;  // scratch: the value field looked up last

int32_t findPath(const std::string& text) {
    for (long i = 0, n = DIRCOUNT(); i < n; ++i)
        if (text == DIRINFO[static_cast<size_t>(i)]->httpPath) return static_cast<int32_t>(i);
    return -1;
}

// The editor is given the page's list: it holds every mapping's HTTP path.
void runEditor(HWND page) {
    DialogBoxParamA(HINST, IDD_PATH_EDITOR, page, PathDlgProc, reinterpret_cast<LPARAM>(GetDlgItem(page, LIST)));
}

void showValue(HWND page, int id, const char* text) {
    HWNDTXT = GetDlgItem(page, id);
    SetWindowTextA(HWNDTXT, text);
}

void showDetails(HWND page) {
    LRESULT at;
    std::string text = SELECTEDITEM(page, LIST, at);
    if (at == CB_ERR || (INDEX = findPath(text)) < 0) return;
    const DirEntry& d = *DIRINFO[static_cast<size_t>(INDEX)];
    showValue(page, IDC_PATHS_LOCAL, d.localDirectory);
    showValue(page, IDC_PATHS_TYPE, std::strcmp(d.scripting, "CGI") == 0 ? "CGI" : "Normal");
    showValue(page, IDC_PATHS_LISTING, std::strcmp(d.allowListing, "1") == 0 ? "Yes" : "No");
    // A name that is no user or group is shown as such: nobody matches it.
    showValue(page, IDC_PATHS_WHO, PRINCIPALSHOWN(d.authorizedUser).c_str());
    showValue(page, IDC_PATHS_WHERE, std::strlen(d.authorizedLocation) >= 10 ? d.authorizedLocation : "Anywhere");
}

void command(HWND page, int id) {
    LRESULT at;
    switch (id) {
        case NEWPATH:
            // The count is read back with the loader's limit of 5 digits.
            if (LISTFULL(page, DIRCOUNT(), 5, "directory mappings")) return;
            BEDIT = false;
            runEditor(page);
            if (BOKFLAG) ADDITEM(page, LIST, DIRINFO[static_cast<size_t>(INDEX)]->httpPath);
            return;
        case EDITPATH: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR || (INDEX = findPath(text)) < 0) return;
            BEDIT = true;
            runEditor(page);
            if (BOKFLAG) {
                SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
                ADDITEM(page, LIST, DIRINFO[static_cast<size_t>(INDEX)]->httpPath);
            }
            return;
        }
        case DELETEPATH: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR) return;
            SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
            if ((INDEX = findPath(text)) < 0) return;
            DIRINFO.erase(DIRINFO.begin() + INDEX);
            SETDIRCOUNT(DIRCOUNT() - 1);
            return;
        }
    }
}

}  // namespace

UINT CALLBACK PathsPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK PathsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT5 = 0;
            LISTPAGESHOWN(FETCHPATHDATA);
            for (long i = 0, n = DIRCOUNT(); i < n; ++i) ADDITEM(page, LIST, DIRINFO[static_cast<size_t>(i)]->httpPath);
            if (PATHLISTINCOMPLETE()) {
                SHOWINCOMPLETE(page, {NEWPATH, EDITPATH, DELETEPATH}, NOTICE, "path");
            } else {
                SHOWSURPLUS(page, NOTICE, PATHSURPLUS(), "directory mapping", "directory mappings");
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(page, LOWORD(wParam));
            else if (HIWORD(wParam) == CBN_SELCHANGE) showDetails(page);
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT5, FETCHPATHDATA);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}
