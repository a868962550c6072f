// The MIME editor: an extension and its description. Extensions the tree
// could not take are refused; an empty field closes as Cancel does.

#include <cstring>

#include "mime/mime_page.h"
#include "mime/mime_store.h"
#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/shell.h"

namespace {

constexpr int EXTENSION = IDC_MIME_EDITOR_EXTENSION, DESCRIPTION = IDC_MIME_EDITOR_DESCRIPTION;

// The page's list of every MIME type's extension (null when not given).
HWND NAMES = nullptr;

bool duplicate(const char* extension) {
    if (NOTLISTED(NAMES, extension)) return false;
    for (long i = 0, n = MIMECOUNT(); i < n; ++i) {
        if (BEDIT && i == INDEX) continue;  // its own extension, in any letter case
        if (SAMENAME(MIMEINFO[static_cast<size_t>(i)]->extension, extension)) return true;
    }
    return false;
}

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, EXTENSION)) == 0 ||
        GetWindowTextLengthA(GetDlgItem(editor, DESCRIPTION)) == 0) {
        EndDialog(editor, 0);
        BOKFLAG = false;
        return;
    }
    // Compared as it will be stored: cut to four characters.
    char extension[5] = {};
    GetWindowTextA(GetDlgItem(editor, EXTENSION), extension, sizeof extension);
    if (duplicate(extension)) {
        MessageBoxA(editor, "This extension already has a MIME type.", "Duplicate Extension",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (std::strchr(extension, '\\')) {
        MessageBoxA(editor, "Extensions cannot contain a backslash (\\).", "Incorrect Format",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!BEDIT) {
        INDEX = static_cast<int32_t>(MIMEINFO.size());
        MIMEINFO.push_back(std::make_unique<MimeEntry>());
        SETMIMECOUNT(INDEX + 1);
    }
    MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
    std::memcpy(m.extension, extension, sizeof extension);
    GetWindowTextA(GetDlgItem(editor, DESCRIPTION), m.description, sizeof m.description);
    EndDialog(editor, 0);
    BOKFLAG = true;
}

}  // namespace

INT_PTR CALLBACK MIMEsDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            NAMES = reinterpret_cast<HWND>(lParam);
            // The fields take no more than the save keeps.
            SendDlgItemMessageA(editor, EXTENSION, EM_LIMITTEXT, sizeof MimeEntry::extension - 1, 0);
            SendDlgItemMessageA(editor, DESCRIPTION, EM_LIMITTEXT, sizeof MimeEntry::description - 1, 0);
            if (BEDIT) {
                const MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, EXTENSION, m.extension);
                SetDlgItemTextA(editor, DESCRIPTION, m.description);
            }
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                accept(editor);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(editor, 0);
                BOKFLAG = false;
                return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
