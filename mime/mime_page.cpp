// The MIME page: extensions, the description of the one selected, and New,
// Edit and Delete through the MIME editor.

#include "mime/mime_page.h"

#include <string>

#include "mime/mime_store.h"
#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/shell.h"

namespace {

constexpr int LIST = IDC_MIME_LIST, NEWMIME = IDC_MIME_NEW, EDITMIME = IDC_MIME_EDIT, DELETEMIME = IDC_MIME_DELETE,
              NOTICE = IDC_MIME_NOTICE, DESCRIPTION = IDC_MIME_DESCRIPTION;

// The first entry whose extension is `text`, byte for byte.
int32_t findMime(const std::string& text) {
    for (long i = 0, n = MIMECOUNT(); i < n; ++i)
        if (text == MIMEINFO[static_cast<size_t>(i)]->extension) return static_cast<int32_t>(i);
    return -1;
}

// The editor is given the page's list: it holds every MIME type's extension.
void runEditor(HWND page) {
    DialogBoxParamA(HINST, IDD_MIME_EDITOR, page, MIMEsDlgProc, reinterpret_cast<LPARAM>(GetDlgItem(page, LIST)));
}

void command(HWND page, int id) {
    LRESULT at;
    switch (id) {
        case NEWMIME:
            // The count is read back with the loader's limit of 6 digits.
            if (LISTFULL(page, MIMECOUNT(), 6, "MIME types")) return;
            BEDIT = false;
            runEditor(page);
            if (BOKFLAG) ADDITEM(page, LIST, MIMEINFO[static_cast<size_t>(INDEX)]->extension);
            return;
        case EDITMIME: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR || (INDEX = findMime(text)) < 0) return;
            BEDIT = true;
            runEditor(page);
            if (BOKFLAG) {
                SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
                ADDITEM(page, LIST, MIMEINFO[static_cast<size_t>(INDEX)]->extension);
            }
            return;
        }
        case DELETEMIME: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR) return;
            SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
            if ((INDEX = findMime(text)) < 0) return;
            MIMEINFO.erase(MIMEINFO.begin() + INDEX);
            SETMIMECOUNT(MIMECOUNT() - 1);
            return;
        }
    }
}

void showDescription(HWND page) {
    LRESULT at;
    std::string text = SELECTEDITEM(page, LIST, at);
    if (at == CB_ERR || (INDEX = findMime(text)) < 0) return;
    SetDlgItemTextA(page, DESCRIPTION, MIMEINFO[static_cast<size_t>(INDEX)]->description);
}

}  // namespace

UINT CALLBACK MIMEPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK MIMEDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT8 = 0;
            for (long i = 0, n = MIMECOUNT(); i < n; ++i)
                ADDITEM(page, LIST, MIMEINFO[static_cast<size_t>(i)]->extension);
            if (MIMELISTINCOMPLETE()) {
                SHOWINCOMPLETE(page, {NEWMIME, EDITMIME, DELETEMIME}, NOTICE, "MIME");
            } else {
                SHOWSURPLUS(page, NOTICE, MIMESURPLUS(), "MIME type", "MIME types");
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(page, LOWORD(wParam));
            else if (LOWORD(wParam) == LIST && HIWORD(wParam) == CBN_SELCHANGE) showDescription(page);
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT8, FETCHMIMEDATA);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}
