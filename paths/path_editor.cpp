// The path editor: local and HTTP path, listing, scripting, who and from
// where. OK tests the two paths, then writes all six fields.

#include <cstring>
#include <string>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "lists/name_view.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "paths/dir_store.h"
#include "paths/paths_page.h"
#include "resources/kelvad_ids.h"

namespace {

constexpr int kLocal = IDC_PATH_EDITOR_LOCAL, kHttp = IDC_PATH_EDITOR_HTTP, kListing = IDC_PATH_EDITOR_LISTING,
              kNone = IDC_PATH_EDITOR_NONE, kCgi = IDC_PATH_EDITOR_CGI, kWho = IDC_PATH_EDITOR_WHO,
              kWhere = IDC_PATH_EDITOR_WHERE, kBrowse = IDC_PATH_EDITOR_BROWSE;
// The loader reads HTTP paths of up to 49 characters: the editor takes no more.
constexpr int kHttpCapacity = 50, kLocalCapacity = 201;

// The page's list of every mapping's HTTP path (null when not given).
HWND pageList = nullptr;

// The choices of "Authorized User": every user and live group, "Anyone",
// and the stored name when it is none of them. Two million names: the list
// reads them from the indexes as it shows them.
NameView whoChoices;

// Adds `text` at its sorted place, to a list of its own or to the choices
// of "Authorized User"; returns its index. The selection stays on its item.
LRESULT add(HWND list, const char* text) { return SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

LRESULT addChoice(HWND who, const char* text) {
    const int at = whoChoices.add(text);
    SendMessageA(who, CB_SETSOURCE,
                 static_cast<WPARAM>(selectionAfterAdd(SendMessageA(who, CB_GETCURSEL, 0, 0), static_cast<size_t>(at))),
                 reinterpret_cast<LPARAM>(whoChoices.source()));
    return at;
}

// The item of each list that stands for a stored name no other item
// equals (-1: none): it is shown with the mark, and OK keeps the stored
// name unchanged.
LRESULT storedWho = -1, storedWhere = -1;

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
    if (at == CB_ERR) at = own = put(list, markedName(stored, mark).c_str());  // as the Paths page shows it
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

const NameCheck kCheck = {
    .backslash = "HTTP paths cannot contain a backslash (\\).",
    .duplicate = "This HTTP path is already mapped.",
    .duplicateCaption = "Duplicate Path",
    .lead = "/",
    .leadText = "HTTP paths must begin with a forward slash (/)",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, kLocal)) == 0)
        return refuse(editor, "Please enter a local path to be served.", "Missing Data");
    if (GetWindowTextLengthA(GetDlgItem(editor, kHttp)) == 0)
        return refuse(editor, "Please enter an HTTP path.", "Missing Data");
    char http[kHttpCapacity] = {};
    GetWindowTextA(GetDlgItem(editor, kHttp), http, kHttpCapacity);
    if (nameRefused(editor, dirList(), pageList, http, kCheck)) return;
    if (!BEDIT) newRecord(dirList());
    DirEntry& d = *DIRINFO[static_cast<size_t>(INDEX)];
    std::memset(d.httpPath, 0, sizeof d.httpPath);
    std::memcpy(d.httpPath, http, sizeof http);
    GetWindowTextA(GetDlgItem(editor, kLocal), d.localDirectory, kLocalCapacity);
    std::strcpy(d.scripting, SendDlgItemMessageA(editor, kCgi, BM_GETCHECK, 0, 0) ? "CGI" : "None");
    std::strcpy(d.allowListing, SendDlgItemMessageA(editor, kListing, BM_GETCHECK, 0, 0) ? "1" : "0");
    selectedText(editor, kWho, d.authorizedUser, "Anyone", storedWho);
    selectedText(editor, kWhere, d.authorizedLocation, "Anywhere", storedWhere);
    closeEditor(editor, true);
}

void browse(HWND editor) {
    char path[MAX_PATH] = {};
    char typed[kLocalCapacity] = {};
    GetDlgItemTextA(editor, kLocal, typed, kLocalCapacity);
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
    if (found) SendDlgItemMessageA(editor, kLocal, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path));
}

}  // namespace

INT_PTR CALLBACK PathDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            pageList = openEditor(editor, lParam, {{kHttp, kHttpCapacity}, {kLocal, kLocalCapacity}});
            HWND who = GetDlgItem(editor, kWho), where = GetDlgItem(editor, kWhere);
            whoChoices.show(&listOf(ListKind::users).names(), &listOf(ListKind::groups).names());
            SendMessageA(who, CB_SETSOURCE, 0, reinterpret_cast<LPARAM>(whoChoices.source()));
            SendMessageA(who, CB_SETCURSEL, static_cast<WPARAM>(addChoice(who, "Anyone")), 0);
            storedWho = storedWhere = -1;
            for (const char* place :
                 {"Anywhere", "Class A Subnet", "Class B Subnet", "Class C Subnet", "Class D Subnet"})
                add(where, place);
            SendDlgItemMessageA(editor, kWhere, CB_SETCURSEL, 0, 0);
            SendDlgItemMessageA(editor, kNone, BM_SETCHECK, BST_CHECKED, 0);
            if (BEDIT) {
                const DirEntry& d = *DIRINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, kHttp, d.httpPath);
                SetDlgItemTextA(editor, kLocal, d.localDirectory);
                if (std::strcmp(d.allowListing, "1") == 0) SendDlgItemMessageA(editor, kListing, BM_SETCHECK, 1, 0);
                if (std::strcmp(d.scripting, "CGI") == 0) {
                    SendDlgItemMessageA(editor, kCgi, BM_SETCHECK, 1, 0);
                    SendDlgItemMessageA(editor, kNone, BM_SETCHECK, 0, 0);
                }
                storedWho = selectStored(editor, kWho, d.authorizedUser, kUnknownPrincipal, addChoice);
                storedWhere = selectStored(editor, kWhere, d.authorizedLocation, "(no such location)", add);
            }
            return readyToType(editor, kLocal);
        }
        case WM_HELP: pageHelp(editor); return TRUE;  // the help of the page it edits
        case WM_COMMAND:
            if (editorButton(editor, wParam, accept)) return TRUE;
            switch (LOWORD(wParam)) {
                case kBrowse:
                    if (HIWORD(wParam) == BN_CLICKED) browse(editor);
                    return FALSE;
            }
            return FALSE;
    }
    return FALSE;
}
