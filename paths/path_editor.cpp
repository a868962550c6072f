// The path editor: local and HTTP path, listing, scripting, who and from
// where. OK tests the two paths, then writes all six fields.

#include <cstring>
#include <string>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "lists/name_view.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "paths/dir_store.h"
#include "paths/paths_page.h"
#include "resources/kelvad_ids.h"

namespace {

constexpr int LOCAL = IDC_PATH_EDITOR_LOCAL, HTTP = IDC_PATH_EDITOR_HTTP, LISTING = IDC_PATH_EDITOR_LISTING,
              NONE = IDC_PATH_EDITOR_NONE, CGI = IDC_PATH_EDITOR_CGI, WHO = IDC_PATH_EDITOR_WHO,
              WHERE = IDC_PATH_EDITOR_WHERE, BROWSE = IDC_PATH_EDITOR_BROWSE;
// The loader reads HTTP paths of up to 49 characters: the editor takes no more.
constexpr int HTTPCAPACITY = 50, LOCALCAPACITY = 201;

// The page's list of every mapping's HTTP path (null when not given).
HWND NAMES = nullptr;

// The choices of "Authorized User": every user and live group, "Anyone",
// and the stored name when it is none of them. Two million names: the list
// reads them from the indexes as it shows them.
NAMEVIEW WHOCHOICES;

// Adds `text` at its sorted place, to a list of its own or to the choices
// of "Authorized User"; returns its index. The selection stays on its item.
LRESULT add(HWND list, const char* text) { return SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

LRESULT addChoice(HWND who, const char* text) {
    const int at = WHOCHOICES.add(text);
    SendMessageA(who, CB_SETSOURCE,
                 static_cast<WPARAM>(SELECTIONAFTERADD(SendMessageA(who, CB_GETCURSEL, 0, 0), static_cast<size_t>(at))),
                 reinterpret_cast<LPARAM>(WHOCHOICES.source()));
    return at;
}

// The item of each list that stands for a stored name no other item
// equals (-1: none): it is shown with the mark, and OK keeps the stored
// name unchanged.
LRESULT STOREDWHO = -1, STOREDWHERE = -1;

// Selects the item whose text is `stored`, letter case ignored. When there
// is none (a user deleted since, a typo, a name cut short), the stored name
// itself is added with `mark` by `put` and selected: the editor must never
// put another name or place in its stead. Returns the stored name's own
// item, or -1.
LRESULT selectStored(HWND editor, int id, const char* stored, const char* mark,
                     LRESULT (*put)(HWND list, const char* text)) {
    HWND list = GetDlgItem(editor, id);
    LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stored));
    LRESULT own = -1;
    if (at == CB_ERR) at = own = put(list, MARKEDNAME(stored, mark).c_str());  // as the Paths page shows it
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return own;
}

// Puts the text of the item selected in `id` into `out`, cut to the field's
// 30 characters; `none` when nothing is selected. The stored name's own
// item, `stored`, leaves `out`, the stored field, as it is.
void selectedText(HWND editor, int id, char* out, const char* none, LRESULT stored) {
    LRESULT at = SendDlgItemMessageA(editor, id, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) {
        std::strcpy(out, none);
        return;
    }
    if (at == stored) return;
    char text[64] = {};
    SendDlgItemMessageA(editor, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    std::strncpy(out, text, 30);
    out[30] = '\0';
}

void refuse(HWND editor, const char* text, const char* caption) {
    MessageBoxA(editor, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

const NAMECHECK CHECK = {
    .backslash = "HTTP paths cannot contain a backslash (\\).",
    .duplicate = "This HTTP path is already mapped.",
    .duplicateCaption = "Duplicate Path",
    .lead = "/",
    .leadText = "HTTP paths must begin with a forward slash (/)",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, LOCAL)) == 0)
        return refuse(editor, "Please enter a local path to be served.", "Missing Data");
    if (GetWindowTextLengthA(GetDlgItem(editor, HTTP)) == 0)
        return refuse(editor, "Please enter an HTTP path.", "Missing Data");
    char http[HTTPCAPACITY] = {};
    GetWindowTextA(GetDlgItem(editor, HTTP), http, HTTPCAPACITY);
    if (NAMEREFUSED(editor, DIRLIST(), NAMES, http, CHECK)) return;
    if (!BEDIT) NEWRECORD(DIRLIST());
    DirEntry& d = *DIRINFO[static_cast<size_t>(INDEX)];
    std::memset(d.httpPath, 0, sizeof d.httpPath);
    std::memcpy(d.httpPath, http, sizeof http);
    GetWindowTextA(GetDlgItem(editor, LOCAL), d.localDirectory, LOCALCAPACITY);
    std::strcpy(d.scripting, SendDlgItemMessageA(editor, CGI, BM_GETCHECK, 0, 0) ? "CGI" : "None");
    std::strcpy(d.allowListing, SendDlgItemMessageA(editor, LISTING, BM_GETCHECK, 0, 0) ? "1" : "0");
    selectedText(editor, WHO, d.authorizedUser, "Anyone", STOREDWHO);
    selectedText(editor, WHERE, d.authorizedLocation, "Anywhere", STOREDWHERE);
    CLOSEEDITOR(editor, true);
}

void browse(HWND editor) {
    char path[MAX_PATH] = {};
    char typed[LOCALCAPACITY] = {};
    GetDlgItemTextA(editor, LOCAL, typed, LOCALCAPACITY);
    BROWSEINFOA bi = {};
    bi.hwndOwner = editor;
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = path;
    bi.lpszTitle = "Select The Directory To Be Served:";
    bi.ulFlags = 0;
    // The browser opens at the folder typed in the local path, when there is one.
    bi.lpfn = [](HWND browser, UINT message, LPARAM, LPARAM start) -> int {
        if (message == BFFM_INITIALIZED) SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, start);
        return 0;
    };
    bi.lParam = reinterpret_cast<LPARAM>(typed);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&bi);
    // Cancelled, or no folder of the file system: the field stays as it was.
    if (!chosen) return;
    bool found = SHGetPathFromIDListA(chosen, path);
    CoTaskMemFree(chosen);
    if (found) SendDlgItemMessageA(editor, LOCAL, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
}

}  // namespace

INT_PTR CALLBACK PathDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            NAMES = OPENEDITOR(editor, lParam, {{HTTP, HTTPCAPACITY}, {LOCAL, LOCALCAPACITY}});
            HWND who = GetDlgItem(editor, WHO), where = GetDlgItem(editor, WHERE);
            WHOCHOICES.show(&listOf(ListKind::users).names(), &listOf(ListKind::groups).names());
            SendMessageA(who, CB_SETSOURCE, 0, reinterpret_cast<LPARAM>(WHOCHOICES.source()));
            SendMessageA(who, CB_SETCURSEL, static_cast<WPARAM>(addChoice(who, "Anyone")), 0);
            STOREDWHO = STOREDWHERE = -1;
            for (const char* place :
                 {"Anywhere", "Class A Subnet", "Class B Subnet", "Class C Subnet", "Class D Subnet"})
                add(where, place);
            SendDlgItemMessageA(editor, WHERE, CB_SETCURSEL, 0, 0);
            SendDlgItemMessageA(editor, NONE, BM_SETCHECK, BST_CHECKED, 0);
            if (BEDIT) {
                const DirEntry& d = *DIRINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, HTTP, d.httpPath);
                SetDlgItemTextA(editor, LOCAL, d.localDirectory);
                if (std::strcmp(d.allowListing, "1") == 0) SendDlgItemMessageA(editor, LISTING, BM_SETCHECK, 1, 0);
                if (std::strcmp(d.scripting, "CGI") == 0) {
                    SendDlgItemMessageA(editor, CGI, BM_SETCHECK, 1, 0);
                    SendDlgItemMessageA(editor, NONE, BM_SETCHECK, 0, 0);
                }
                STOREDWHO = selectStored(editor, WHO, d.authorizedUser, UNKNOWNPRINCIPAL, addChoice);
                STOREDWHERE = selectStored(editor, WHERE, d.authorizedLocation, "(no such location)", add);
            }
            return TRUE;
        }
        case WM_COMMAND:
            if (EDITORBUTTON(editor, wParam, accept)) return TRUE;
            switch (LOWORD(wParam)) {
                case BROWSE:
                    if (HIWORD(wParam) == BN_CLICKED) browse(editor);
                    return FALSE;
            }
            return FALSE;
    }
    return FALSE;
}
