// The CGI page: the path for the temporary CGI pipes.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
// The read limit of 200 is one below the 201 bytes of cgiPipes, so a value of full length still
// leaves room for its NUL.
constexpr PageField kFields[] = {
    {IDC_CGI_PIPES, RECORDFIELD(cgiPipes), "\\HTTPd", "CGI Pipes", 200, FieldKind::text},
};
static_assert(readsFit(kFields));
}  // namespace

constinit const std::span<const PageField> kCgiFields{kFields};

// Zero in answer to PSPCB_CREATE would keep the page from being created.
UINT CALLBACK CGIPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK CGIDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT2 = 0;
            fillPage(page, kCgiFields);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_CGI_PIPES && HIWORD(wParam) == EN_CHANGE) fieldNotified(page, kCgiFields);
            return TRUE;
        case WM_NOTIFY: return settingsPageNotify(page, lParam, &SHT2, FETCHCGIDATA);
        case WM_HELP: pageHelp(page); return TRUE;
    }
    return FALSE;
}

// takePage has to come first: savePage merges what KELVADDATA holds and does not look at the
// controls.
void FETCHCGIDATA(HWND page) {
    takePage(page, kCgiFields);
    savePage(IDD_CGI_PAGE, kCgiFields);
}
