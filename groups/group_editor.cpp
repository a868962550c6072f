// The group editor: the users who are not members, the members, and the
// group's name. Names the tree could not take back are refused.

#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "groups/groups_page.h"
#include "lists/list_driver.h"
#include "lists/list_editor.h"
#include "lists/name_view.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "resources/kelvad_ids.h"

namespace {

constexpr int kUsers = IDC_GROUP_EDITOR_USERS, kMembers = IDC_GROUP_EDITOR_MEMBERS, kAdd = IDC_GROUP_EDITOR_ADD,
              kRemove = IDC_GROUP_EDITOR_REMOVE, kName = IDC_GROUP_EDITOR_NAME;
// The loader reads names of up to 29 characters: the editor takes no more.
constexpr int kNameCapacity = 30;

// The page's list of every group's name (null when not given).
HWND pageList = nullptr;

// The users who are not members, as the Users list shows them: every user
// but those the members hide, and the names put back from the members.
NameView choices;

std::string itemText(HWND list, LRESULT i) {
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string t(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return t;
}

// The Users list reads `choices` again after a change, `sel` selected.
void choicesChanged(HWND users, LRESULT sel) {
    SendMessageA(users, LB_SETSOURCE, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(choices.source()));
}

// Moves the selected name of one list into the other: out of one, the
// selection with it, and into the other at its sorted place.
void move(HWND editor, int from, int to) {
    HWND a = GetDlgItem(editor, from), b = GetDlgItem(editor, to);
    LRESULT i = SendMessageA(a, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return;
    std::string name = itemText(a, i);
    if (from == kUsers) {
        choices.remove(static_cast<int>(i));
        choicesChanged(a, LB_ERR);
        SendMessageA(b, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } else {
        SendMessageA(a, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        const int at = choices.add(name);
        choicesChanged(b, selectionAfterAdd(SendMessageA(b, LB_GETCURSEL, 0, 0), static_cast<size_t>(at)));
    }
}

const NameCheck kCheck = {
    .backslash = "Names cannot contain a backslash (\\).",
    .duplicate = "A group of this name already exists.",
    .duplicateCaption = "Duplicate Name",
    .reserved = kDeletedGroup,
    .reservedText = "This group name is reserved.",
    .rival = ListKind::users,
    .rivalText = "A user or group of this name already exists.",
};

void accept(HWND editor) {
    if (GetWindowTextLengthA(GetDlgItem(editor, kName)) == 0) return closeEditor(editor, false);
    char name[kNameCapacity] = {};
    GetWindowTextA(GetDlgItem(editor, kName), name, kNameCapacity);
    if (nameRefused(editor, groupList(), pageList, name, kCheck)) return;
    // A rename asks first when mappings name the group.
    std::string old = BEDIT ? GROUPINFO[static_cast<size_t>(INDEX)]->groupName : "";
    int carry = askRename(editor, false, old, name);
    if (carry == IDCANCEL) return;  // back to the editor, nothing changed
    // A new group: the record after the last one in use; the table grows as needed.
    if (!BEDIT) newRecord(groupList());
    GroupEntry& g = *GROUPINFO[static_cast<size_t>(INDEX)];
    std::memset(g.groupName, 0, sizeof g.groupName);
    std::memcpy(g.groupName, name, sizeof name);
    HWND members = GetDlgItem(editor, kMembers);
    g.members.clear();
    LRESULT count = SendMessageA(members, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::array<char, 31> m{};
        std::string text = itemText(members, i);
        std::strncpy(m.data(), text.c_str(), m.size() - 1);
        g.members.push_back(m);
    }
    g.memberCount = static_cast<int32_t>(g.members.size());
    if (carry == IDYES) carryName(old.c_str(), name, false);
    principalsChanged();
    closeEditor(editor, true);
}

}  // namespace

INT_PTR CALLBACK GroupDlgProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            pageList = openEditor(editor, lParam, {{kName, kNameCapacity}});
            HWND users = GetDlgItem(editor, kUsers), members = GetDlgItem(editor, kMembers);
            choices.show(&listOf(ListKind::users).names());
            choicesChanged(users, LB_ERR);
            if (BEDIT) {
                const GroupEntry& g = *GROUPINFO[static_cast<size_t>(INDEX)];
                for (const auto& m : g.members) {
                    SendMessageA(members, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.data()));
                    // A member hides the user of that name, letter case ignored.
                    LRESULT at = SendMessageA(users, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(m.data()));
                    if (at == LB_ERR) continue;
                    choices.remove(static_cast<int>(at));
                    choicesChanged(users, LB_ERR);
                }
                SetDlgItemTextA(editor, kName, g.groupName);
            }
            // The name first, as in the other editors: a new group is named first.
            return readyToType(editor, kName);
        }
        case WM_HELP: pageHelp(editor); return TRUE;  // the help of the page it edits
        case WM_COMMAND:
            if (editorButton(editor, wParam, accept)) return TRUE;
            switch (LOWORD(wParam)) {
                case kAdd:
                    if (HIWORD(wParam) == BN_CLICKED) move(editor, kUsers, kMembers);
                    return TRUE;
                case kRemove:
                    if (HIWORD(wParam) == BN_CLICKED) move(editor, kMembers, kUsers);
                    return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}
