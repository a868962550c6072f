// The MIME editor: an extension and its description. Extensions the tree
// could not take are refused; an empty field closes as Cancel does.

#include <cstring>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "mime/mime_page.h"
#include "mime/mime_store.h"
#include "pages/globals.h"
#include "resources/kelvad_ids.h"

namespace {

constexpr int EXTENSION = IDC_MIME_EDITOR_EXTENSION, DESCRIPTION = IDC_MIME_EDITOR_DESCRIPTION;

// The page's list of every MIME type's extension (null when not given).
HWND NAMES = nullptr;

const NAMECHECK CHECK = {
    .backslash = "Extensions cannot contain a backslash (\\).",
    .duplicate = "This extension already has a MIME type.",
    .duplicateCaption = "Duplicate Extension",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, EXTENSION)) == 0 ||
        GetWindowTextLengthA(GetDlgItem(editor, DESCRIPTION)) == 0)
        return CLOSEEDITOR(editor, false);
    // Compared as it will be stored: cut to four characters.
    char extension[5] = {};
    GetWindowTextA(GetDlgItem(editor, EXTENSION), extension, sizeof extension);
    if (NAMEREFUSED(editor, MIMELIST(), NAMES, extension, CHECK)) return;
    if (!BEDIT) NEWRECORD(MIMELIST());
    MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
    std::memcpy(m.extension, extension, sizeof extension);
    GetWindowTextA(GetDlgItem(editor, DESCRIPTION), m.description, sizeof m.description);
    CLOSEEDITOR(editor, true);
}

}  // namespace

INT_PTR CALLBACK MIMEsDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            NAMES =
                OPENEDITOR(editor, lParam,
                           {{EXTENSION, sizeof MimeEntry::extension}, {DESCRIPTION, sizeof MimeEntry::description}});
            if (BEDIT) {
                const MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, EXTENSION, m.extension);
                SetDlgItemTextA(editor, DESCRIPTION, m.description);
            }
            return TRUE;
        case WM_COMMAND: return EDITORBUTTON(editor, wParam, accept);
    }
    return FALSE;
}
