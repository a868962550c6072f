// The user editor: a name and a password. Names the tree could not take
// back are refused with a message; an empty name closes as Cancel does.

#include <cstring>
#include <string>

#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/principals.h"
#include "shell/shell.h"
#include "users/user_store.h"
#include "users/users_page.h"

namespace {

constexpr int NAME = IDC_USER_EDITOR_NAME, PASSWORD = IDC_USER_EDITOR_PASSWORD;
// The loader reads names of up to 29 characters: the editor takes no more.
constexpr int NAMECAPACITY = 30, PASSWORDCAPACITY = 31;

// The page's list of every user's name (null when not given).
HWND NAMES = nullptr;

// Why `name` may not be saved, or null.
const char* refusal(const char* name, const char*& caption) {
    if (std::strchr(name, '\\')) {
        caption = "Incorrect Format";
        return "Names cannot contain a backslash (\\).";
    }
    caption = "Duplicate Name";
    // Renaming to its own name in another case is fine.
    if (!NOTLISTED(NAMES, name) && USERNAMED(name, BEDIT ? INDEX : -1)) return "A user of this name already exists.";
    // A mapping naming it could not tell the user from the group. A user who
    // keeps the name of such a pair, as stored, may still be edited.
    bool keepsName = BEDIT && SAMENAME(USERINFO[static_cast<size_t>(INDEX)]->userName, name);
    if (!keepsName && GROUPNAMED(name)) return "A user or group of this name already exists.";
    return nullptr;
}

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, NAME)) == 0) {
        BOKFLAG = false;
        EndDialog(editor, 0);
        return;
    }
    char name[NAMECAPACITY] = {}, password[PASSWORDCAPACITY] = {};
    GetWindowTextA(GetDlgItem(editor, NAME), name, NAMECAPACITY);
    GetWindowTextA(GetDlgItem(editor, PASSWORD), password, PASSWORDCAPACITY);
    const char* caption = nullptr;
    if (const char* why = refusal(name, caption)) {
        MessageBoxA(editor, why, caption, MB_OK | MB_ICONEXCLAMATION);
        return;  // the editor stays open with everything as typed
    }
    // A rename asks first when groups or mappings name the user.
    std::string old = BEDIT ? USERINFO[static_cast<size_t>(INDEX)]->userName : "";
    int carry = IDNO;
    if (BEDIT && old != name) {
        carry = ASKABOUTREFERENCES(editor, true, old.c_str(), name, REFERENCESTO(old.c_str(), true));
        if (carry == IDCANCEL) return;  // back to the editor, nothing changed
    }
    if (!BEDIT) {
        INDEX = static_cast<int32_t>(USERINFO.size());
        USERINFO.push_back(std::make_unique<UserEntry>());
        SETUSERCOUNT(INDEX + 1);
    }
    UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
    std::memcpy(u.userName, name, sizeof name);
    std::memcpy(u.password, password, sizeof password);
    if (carry == IDYES) CARRYNAME(old.c_str(), name, true);
    PRINCIPALSCHANGED();
    BOKFLAG = true;
    EndDialog(editor, 0);
}

}  // namespace

INT_PTR CALLBACK UserDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            NAMES = reinterpret_cast<HWND>(lParam);
            // The fields take no more than the save keeps.
            SendDlgItemMessageA(editor, NAME, EM_LIMITTEXT, NAMECAPACITY - 1, 0);
            SendDlgItemMessageA(editor, PASSWORD, EM_LIMITTEXT, PASSWORDCAPACITY - 1, 0);
            if (BEDIT) {
                const UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
                SetDlgItemTextA(editor, NAME, u.userName);
                SetDlgItemTextA(editor, PASSWORD, u.password);
            }
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                accept(editor);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                BOKFLAG = false;
                EndDialog(editor, 0);
                return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
