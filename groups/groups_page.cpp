// The Groups page: the live groups by name; New, Edit and Delete through
// the group editor. A deleted group's record is marked, not removed.

#include "groups/groups_page.h"

#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/principals.h"
#include "shell/shell.h"

namespace {

constexpr int LIST = IDC_GROUPS_LIST, NEWGROUP = IDC_GROUPS_NEW, EDITGROUP = IDC_GROUPS_EDIT,
              DELETEGROUP = IDC_GROUPS_DELETE, NOTICE = IDC_GROUPS_NOTICE;

// The first live group whose name is `text`, letter case counting.
int32_t findGroup(const std::string& text) {
    for (size_t i = 0; i < GROUPINFO.size(); ++i)
        if (LIVEGROUP(GROUPINFO[i]) && text == GROUPINFO[i].groupName) return static_cast<int32_t>(i);
    return -1;
}

// The editor is given the page's list: it holds every group's name.
void runEditor(HWND page) {
    DialogBoxParamA(HINST, IDD_GROUP_EDITOR, page, GroupDlgProc, reinterpret_cast<LPARAM>(GetDlgItem(page, LIST)));
}

void command(HWND page, int id) {
    LRESULT at;
    switch (id) {
        case NEWGROUP:
            // The count is read back with the loader's limit of 6 digits.
            if (LISTFULL(page, GROUPCOUNT(), 6, "groups")) return;
            BEDIT = false;
            runEditor(page);
            if (BOKFLAG) ADDITEM(page, LIST, GROUPINFO[static_cast<size_t>(INDEX)].groupName);
            return;
        case EDITGROUP: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR || (INDEX = findGroup(text)) < 0) return;
            BEDIT = true;
            runEditor(page);
            if (BOKFLAG) {
                SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
                ADDITEM(page, LIST, GROUPINFO[static_cast<size_t>(INDEX)].groupName);
            }
            return;
        }
        case DELETEGROUP: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR) return;
            // Mappings that name the group keep the name: asked first.
            if (ASKABOUTREFERENCES(page, false, text.c_str(), nullptr, REFERENCESTO(text.c_str(), false)) == IDCANCEL)
                return;
            SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
            if ((INDEX = findGroup(text)) < 0) return;
            GroupEntry& g = GROUPINFO[static_cast<size_t>(INDEX)];
            std::strcpy(g.groupName, DELETEDGROUP);
            g.memberCount = 0;
            g.members.clear();
            g.unknown.reset();
            SETGROUPCOUNT(GROUPCOUNT() - 1);
            PRINCIPALSCHANGED();
            return;
        }
    }
}

// The page's save step: the groups, and the mappings a rename here changed
// when the Paths page was never shown.
void save(HWND page) {
    FETCHGROUPDATA(page);
    SAVEUPDATEDLISTS(page);
}

}  // namespace

UINT CALLBACK GroupsPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK GroupsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT7 = 0;
            LISTPAGESHOWN(FETCHGROUPDATA);
            for (const GroupEntry& g : GROUPINFO)
                if (LIVEGROUP(g)) ADDITEM(page, LIST, g.groupName);
            if (GROUPLISTINCOMPLETE()) {
                SHOWINCOMPLETE(page, {NEWGROUP, EDITGROUP, DELETEGROUP}, NOTICE, "group");
            } else {
                SHOWSURPLUS(page, NOTICE, GROUPSURPLUS(), "group", "groups");
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(page, LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT7, save);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}
