// What every page does on WM_NOTIFY and F1.

#include "pages/page_protocol.h"

#include "pages/globals.h"

namespace {

LONG* const kPageFlags[] = {&SHT1, &SHT2, &SHT3, &SHT4, &SHT5, &SHT6, &SHT7, &SHT8};

bool querying = false;

bool othersDone(const LONG* own) {
    for (LONG* f : kPageFlags)
        if (f != own && *f == 0) return false;
    return true;
}

}  // namespace

bool inQueryRound() { return querying; }

BOOL pageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page)) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    UINT code = header->code;
    if (code == PSN_HELP) pageHelp(page);
    if (code == PSN_QUERYCHANGES) {
        // What Apply would write, and nothing else: no flag, no quit.
        querying = true;
        save(page);
        querying = false;
        SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    if (code == PSN_APPLY) {
        save(page);
        if (reinterpret_cast<const PSHNOTIFY*>(lParam)->lParam == 0) return TRUE;  // Apply: no flag changes
    }
    if (code == PSN_RESET || code == PSN_APPLY) {
        // The last page to handle OK or Cancel asks to quit, once.
        if (othersDone(own)) PostQuitMessage(0);
        else *own = 1;
    }
    return TRUE;
}

// The viewer finds the section itself, from the page `window` belongs to
// or, for a dialog the sheet opened, the page in front.
void pageHelp(HWND window) { WinHelpA(window, "Kelvad.hlp", HELP_FINDER, 0); }
