// The user editor: a name and a password. Names the tree could not take
// back are refused with a message; an empty name closes as Cancel does.

#include <cstring>
#include <string>

#include "shell/list_page.h"
#include "shell/shell.h"
#include "users/user_store.h"
#include "users/users_page.h"

namespace {

constexpr int NAME = 101, PASSWORD = 102;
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
    if (NOTLISTED(NAMES, name)) return nullptr;
    for (long i = 0, n = USERCOUNT(); i < n; ++i) {
        if (BEDIT && i == INDEX) continue;  // renaming to its own name in another case is fine
        if (SAMENAME(USERINFO[static_cast<size_t>(i)]->userName, name)) {
            caption = "Duplicate Name";
            return "A user of this name already exists.";
        }
    }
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
    if (!BEDIT) {
        INDEX = static_cast<int32_t>(USERCOUNT());
        auto entry = std::make_unique<UserEntry>();
        std::memset(entry.get(), 0, sizeof(UserEntry));
        USERINFO.push_back(std::move(entry));
        SETUSERCOUNT(INDEX + 1);
    }
    UserEntry& u = *USERINFO[static_cast<size_t>(INDEX)];
    std::memcpy(u.userName, name, sizeof name);
    std::memcpy(u.password, password, sizeof password);
    BOKFLAG = true;
    EndDialog(editor, 0);
}

}  // namespace

INT_PTR CALLBACK UserDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            NAMES = reinterpret_cast<HWND>(lParam);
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
