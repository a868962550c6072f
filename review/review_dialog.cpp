/*
 * Runs the review and the history as modal dialogs through one dialog procedure. showDialog()
 * wraps the lines and passes them as a LineSource, which linesProc hands to the list on
 * WM_INITDIALOG. Where the dialog has a history button, its list box is also subclassed, so that
 * F5 acts as that button.
 */
#include "review/review_dialog.h"

#include "pages/globals.h"
#include "resources/kelvad_ids.h"
#include "review/line_source.h"
#include "review/round_line.h"
#include "review/wrapped_lines.h"

namespace {

// The function keys' codes are consecutive, so F1 plus 4 is F5.
constexpr WPARAM kF5 = VK_F1 + 4;

// The list box's own procedure, under the one that takes F5 from it: the
// dialog manager leaves the key to the focused control.
WNDPROC listBoxProc;

// The command is posted, not sent, so the key message is finished before the modal history opens.
// Every other message goes on to the list box's own procedure.
LRESULT CALLBACK reviewListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == kF5) {
        PostMessageA(GetParent(list), WM_COMMAND, IDC_REVIEW_HISTORY, 0);
        return 0;
    }
    return listBoxProc(list, message, wParam, lParam);
}

// The old procedure is stored before the new one is installed, since reviewListProc calls through
// listBoxProc from its first message on.
void takeF5(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_REVIEW_LINES);
    listBoxProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC));
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(reviewListProc));
}

INT_PTR CALLBACK linesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            showLines(dialog, IDC_REVIEW_LINES, *reinterpret_cast<LineSource*>(lParam));
            if (GetDlgItem(dialog, IDC_REVIEW_HISTORY)) takeF5(dialog);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
            else if (LOWORD(wParam) == IDC_REVIEW_HISTORY && GetDlgItem(dialog, IDC_REVIEW_HISTORY))
                showHistory(dialog);
            return TRUE;
    }
    return FALSE;
}

// `source` may live on the stack because DialogBoxParamA returns only after the dialog has ended.
void showDialog(HWND owner, LPCSTR name, const std::vector<std::string>& lines) {
    LineSource source(wrapLines(lines));
    DialogBoxParamA(HINST, name, owner, linesProc, reinterpret_cast<LPARAM>(&source));
}

}  // namespace

static_assert(IDC_REVIEW_LINES == IDC_HISTORY_LINES, "one procedure shows both lists");

void showReviewLines(HWND owner, const std::vector<std::string>& lines) { showDialog(owner, IDD_REVIEW, lines); }

void showHistory(HWND owner) { showDialog(owner, IDD_HISTORY, historyLines()); }
