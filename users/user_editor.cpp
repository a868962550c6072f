// The user editor: a name and a password. Names the tree could not take
// back are refused with a message; an empty name closes as Cancel does.

#include <cstring>
#include <string>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"
#include "users/user_store.h"
#include "users/users_page.h"

namespace {

constexpr int kName = IDC_USER_EDITOR_NAME, kPassword = IDC_USER_EDITOR_PASSWORD;
// The loader reads names of up to 29 characters: the editor takes no more.
constexpr int kNameCapacity = 30, kPasswordCapacity = 31;

// The page's list of every user's name (null when not given).
HWND pageList = nullptr;

const NameCheck kCheck = {
    .backslash = "Names cannot contain a backslash (\\).",
    .duplicate = "A user of this name already exists.",
    .duplicateCaption = "Duplicate Name",
    .rival = ListKind::groups,
    .rivalText = "A user or group of this name already exists.",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, kName)) == 0) return closeEditor(editor, false);
    char name[kNameCapacity] = {}, password[kPasswordCapacity] = {};
    GetWindowTextA(GetDlgItem(editor, kName), name, kNameCapacity);
    GetWindowTextA(GetDlgItem(editor, kPassword), password, kPasswordCapacity);
    if (nameRefused(editor, userList(), pageList, name, kCheck)) return;
    // A rename asks first when groups or mappings name the user.
    std::string old = BEDIT ? USERINFO[static_cast<size_t>(INDEX)]->userName : "";
    int carry = askRename(editor, true, old, name);
    if (carry == IDCANCEL) return;  // back to the editor, nothing changed
    if (!BEDIT) newRecord(userList());
    UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
    std::memcpy(u.userName, name, sizeof name);
    std::memcpy(u.password, password, sizeof password);
    if (carry == IDYES) carryName(old.c_str(), name, true);
    principalsChanged();
    closeEditor(editor, true);
}

}  // namespace

INT_PTR CALLBACK UserDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            pageList = openEditor(editor, lParam, {{kName, kNameCapacity}, {kPassword, kPasswordCapacity}});
            if (BEDIT) {
                const UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, kName, u.userName);
                SetDlgItemTextA(editor, kPassword, u.password);
            }
            return readyToType(editor, kName);
        case WM_HELP: pageHelp(editor); return TRUE;  // the help of the page it edits
        case WM_COMMAND: return editorButton(editor, wParam, accept);
    }
    return FALSE;
}
