// The user editor: a name and a password. Names the tree could not take
// back are refused with a message; an empty name closes as Cancel does.

#include <cstring>
#include <string>

#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "resources/kelvad_ids.h"
#include "users/user_store.h"
#include "users/users_page.h"

namespace {

constexpr int NAME = IDC_USER_EDITOR_NAME, PASSWORD = IDC_USER_EDITOR_PASSWORD;
// The loader reads names of up to 29 characters: the editor takes no more.
constexpr int NAMECAPACITY = 30, PASSWORDCAPACITY = 31;

// The page's list of every user's name (null when not given).
HWND NAMES = nullptr;

const NAMECHECK CHECK = {
    .backslash = "Names cannot contain a backslash (\\).",
    .duplicate = "A user of this name already exists.",
    .duplicateCaption = "Duplicate Name",
    .rival = ListKind::groups,
    .rivalText = "A user or group of this name already exists.",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, NAME)) == 0) return CLOSEEDITOR(editor, false);
    char name[NAMECAPACITY] = {}, password[PASSWORDCAPACITY] = {};
    GetWindowTextA(GetDlgItem(editor, NAME), name, NAMECAPACITY);
    GetWindowTextA(GetDlgItem(editor, PASSWORD), password, PASSWORDCAPACITY);
    if (NAMEREFUSED(editor, USERLIST(), NAMES, name, CHECK)) return;
    // A rename asks first when groups or mappings name the user.
    std::string old = BEDIT ? USERINFO[static_cast<size_t>(INDEX)]->userName : "";
    int carry = ASKRENAME(editor, true, old, name);
    if (carry == IDCANCEL) return;  // back to the editor, nothing changed
    if (!BEDIT) NEWRECORD(USERLIST());
    UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
    std::memcpy(u.userName, name, sizeof name);
    std::memcpy(u.password, password, sizeof password);
    if (carry == IDYES) CARRYNAME(old.c_str(), name, true);
    PRINCIPALSCHANGED();
    CLOSEEDITOR(editor, true);
}

}  // namespace

INT_PTR CALLBACK UserDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            NAMES = OPENEDITOR(editor, lParam, {{NAME, NAMECAPACITY}, {PASSWORD, PASSWORDCAPACITY}});
            if (BEDIT) {
                const UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, NAME, u.userName);
                SetDlgItemTextA(editor, PASSWORD, u.password);
            }
            return TRUE;
        case WM_COMMAND: return EDITORBUTTON(editor, wParam, accept);
    }
    return FALSE;
}
