// The group editor: the users who are not members, the members, and the
// group's name. Names the tree could not take back are refused.

#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "groups/groups_page.h"
#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/principals.h"
#include "shell/shell.h"
#include "users/user_store.h"

namespace {

constexpr int USERS = IDC_GROUP_EDITOR_USERS, MEMBERS = IDC_GROUP_EDITOR_MEMBERS, ADD = IDC_GROUP_EDITOR_ADD,
              REMOVE = IDC_GROUP_EDITOR_REMOVE, NAME = IDC_GROUP_EDITOR_NAME;
// The loader reads names of up to 29 characters: the editor takes no more.
constexpr int NAMECAPACITY = 30;

// The page's list of every group's name (null when not given).
HWND NAMES = nullptr;

std::string itemText(HWND list, LRESULT i) {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string t(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return t;
}

// Moves the selected name of one list into the other.
void move(HWND editor, int from, int to) {
    HWND a = GetDlgItem(editor, from), b = GetDlgItem(editor, to);
    LRESULT i = SendMessageA(a, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return;
    std::string name = itemText(a, i);
    SendMessageA(a, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendMessageA(b, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

const char* refusal(const char* name, const char*& caption) {
    caption = "Incorrect Format";
    if (std::strchr(name, '\\')) return "Names cannot contain a backslash (\\).";
    if (std::strcmp(name, DELETEDGROUP) == 0) return "This group name is reserved.";
    caption = "Duplicate Name";
    if (!NOTLISTED(NAMES, name) && GROUPNAMED(name, BEDIT ? INDEX : -1)) return "A group of this name already exists.";
    // A mapping naming it could not tell the group from the user. A group
    // that keeps the name of such a pair, as stored, may still be edited.
    bool keepsName = BEDIT && SAMENAME(GROUPINFO[static_cast<size_t>(INDEX)].groupName, name);
    if (!keepsName && USERNAMED(name)) return "A user or group of this name already exists.";
    return nullptr;
}

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, NAME)) == 0) {
        BOKFLAG = false;
        EndDialog(editor, 0);
        return;
    }
    char name[NAMECAPACITY] = {};
    GetWindowTextA(GetDlgItem(editor, NAME), name, NAMECAPACITY);
    const char* caption = nullptr;
    if (const char* why = refusal(name, caption)) {
        MessageBoxA(editor, why, caption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A rename asks first when mappings name the group.
    std::string old = BEDIT ? GROUPINFO[static_cast<size_t>(INDEX)].groupName : "";
    int carry = IDNO;
    if (BEDIT && old != name) {
        carry = ASKABOUTREFERENCES(editor, false, old.c_str(), name, REFERENCESTO(old.c_str(), false));
        if (carry == IDCANCEL) return;  // back to the editor, nothing changed
    }
    if (!BEDIT) {
        // The record after the last one in use: the table grows as needed.
        GROUPINFO.push_back(GroupEntry{});
        INDEX = static_cast<int32_t>(GROUPINFO.size() - 1);
        SETGROUPCOUNT(GROUPCOUNT() + 1);
    }
    GroupEntry& g = GROUPINFO[static_cast<size_t>(INDEX)];
    std::memset(g.groupName, 0, sizeof g.groupName);
    std::memcpy(g.groupName, name, sizeof name);
    HWND members = GetDlgItem(editor, MEMBERS);
    g.members.clear();
    LRESULT count = SendMessageA(members, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::array<char, 31> m{};
        std::string text = itemText(members, i);
        std::strncpy(m.data(), text.c_str(), m.size() - 1);
        g.members.push_back(m);
    }
    g.memberCount = static_cast<int32_t>(g.members.size());
    if (carry == IDYES) CARRYNAME(old.c_str(), name, false);
    PRINCIPALSCHANGED();
    BOKFLAG = true;
    EndDialog(editor, 0);
}

}  // namespace

INT_PTR CALLBACK GroupDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            NAMES = reinterpret_cast<HWND>(lParam);
            // The name takes no more than the save keeps.
            SendDlgItemMessageA(editor, NAME, EM_LIMITTEXT, NAMECAPACITY - 1, 0);
            HWND users = GetDlgItem(editor, USERS), members = GetDlgItem(editor, MEMBERS);
            for (long i = 0, n = USERCOUNT(); i < n; ++i)
                SendMessageA(users, LB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(USERINFO[static_cast<size_t>(i)]->userName));
            if (BEDIT) {
                const GroupEntry& g = GROUPINFO[static_cast<size_t>(INDEX)];
                for (const auto& m : g.members) {
                    SendMessageA(members, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.data()));
                    // A member hides the user of that name, letter case ignored.
                    LRESULT at = SendMessageA(users, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(m.data()));
                    if (at != LB_ERR) SendMessageA(users, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
                }
                SetDlgItemTextA(editor, NAME, g.groupName);
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: accept(editor); return TRUE;
                case IDCANCEL:
                    BOKFLAG = false;
                    EndDialog(editor, 0);
                    return TRUE;
                case ADD:
                    if (HIWORD(wParam) == BN_CLICKED) move(editor, USERS, MEMBERS);
                    return TRUE;
                case REMOVE:
                    if (HIWORD(wParam) == BN_CLICKED) move(editor, MEMBERS, USERS);
                    return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
