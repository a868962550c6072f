// The MIME page: extensions, the description of the one selected, and New,
// Edit and Delete through the MIME editor.

#include "mime/mime_page.h"

#include "lists/list_driver.h"
#include "mime/mime_store.h"
#include "pages/globals.h"
#include "resources/kelvad_ids.h"

namespace {

void showDescription(HWND page, size_t i) { SetDlgItemTextA(page, IDC_MIME_DESCRIPTION, MIMEINFO[i]->description); }

const ListPageDesc kPage = {
    .store = mimeList,
    .fetch = FETCHMIMEDATA,
    .done = &SHT8,
    .editor = IDD_MIME_EDITOR,
    .editorProc = MIMEsDlgProc,
    .id = {IDC_MIME_LIST, IDC_MIME_NEW, IDC_MIME_EDIT, IDC_MIME_DELETE, IDC_MIME_NOTICE},
    .words = {"MIME", "MIME type", "MIME types"},
    .selected = showDescription,
};

}  // namespace

UINT CALLBACK MIMEPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return listPageCallback(message); }

INT_PTR CALLBACK MIMEDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return listPageProc(kPage, h, m, w, l); }
