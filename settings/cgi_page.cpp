// The CGI page: the path for the temporary CGI pipes.

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

namespace {
constexpr PAGEFIELD FIELDS[] = {
    {IDC_CGI_PIPES, RECORDFIELD(cgiPipes), "\\HTTPd", "CGI Pipes", 200, TEXTFIELD},
};
static_assert(READSFIT(FIELDS));

bool FILLING;  // WM_INITDIALOG is filling the page: not a change of the user's
}  // namespace

constinit const std::span<const PAGEFIELD> CGIFIELDS{FIELDS};

UINT CALLBACK CGIPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK CGIDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT2 = 0;
            FILLING = true;
            SHOWPAGE(page, CGIFIELDS);
            FILLING = false;
            return TRUE;
        case WM_COMMAND:
            if (!FILLING && LOWORD(wParam) == IDC_CGI_PIPES && HIWORD(wParam) == EN_CHANGE) MARKCHANGED(page);
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT2, FETCHCGIDATA);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}

void FETCHCGIDATA(HWND page) {
    TAKEPAGE(page, CGIFIELDS);
    SAVEPAGE(CGIFIELDS);
}
