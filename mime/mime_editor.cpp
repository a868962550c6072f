// The MIME editor: an extension and its description. Extensions the tree
// could not take are refused; an empty field closes as Cancel does.

#include <cstring>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "mime/mime_page.h"
#include "mime/mime_store.h"
#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"

namespace {

constexpr int kExtension = IDC_MIME_EDITOR_EXTENSION, kDescription = IDC_MIME_EDITOR_DESCRIPTION;

// The page's list of every MIME type's extension (null when not given).
HWND pageList = nullptr;

const NameCheck kCheck = {
    .backslash = "Extensions cannot contain a backslash (\\).",
    .duplicate = "This extension already has a MIME type.",
    .duplicateCaption = "Duplicate Extension",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, kExtension)) == 0 ||
        GetWindowTextLengthA(GetDlgItem(editor, kDescription)) == 0)
        return closeEditor(editor, false);
    // Compared as it will be stored: cut to four characters.
    char extension[5] = {};
    GetWindowTextA(GetDlgItem(editor, kExtension), extension, sizeof extension);
    if (nameRefused(editor, mimeList(), pageList, extension, kCheck)) return;
    if (!BEDIT) newRecord(mimeList());
    MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
    std::memcpy(m.extension, extension, sizeof extension);
    GetWindowTextA(GetDlgItem(editor, kDescription), m.description, sizeof m.description);
    closeEditor(editor, true);
}

}  // namespace

INT_PTR CALLBACK MIMEsDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            pageList =
                openEditor(editor, lParam,
                           {{kExtension, sizeof MimeEntry::extension}, {kDescription, sizeof MimeEntry::description}});
            if (BEDIT) {
                const MimeEntry& m = *MIMEINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, kExtension, m.extension);
                SetDlgItemTextA(editor, kDescription, m.description);
            }
            return readyToType(editor, kExtension);
        case WM_HELP: pageHelp(editor); return TRUE;  // the help of the page it edits
        case WM_COMMAND: return editorButton(editor, wParam, accept);
    }
    return FALSE;
}
