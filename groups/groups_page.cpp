// The Groups page: the live groups by name; New, Edit and Delete through
// the group editor. A deleted group's record is marked, not removed.

#include "groups/groups_page.h"

#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "shell/shell.h"

namespace {

constexpr int LIST = 101, NEWGROUP = 102, EDITGROUP = 103, DELETEGROUP = 104, NOTICE = 105;

// The first live group whose name is `text`, letter case counting.
int32_t findGroup(const std::string& text) {
    for (size_t i = 0; i < GROUPINFO.size(); ++i)
        if (LIVEGROUP(GROUPINFO[i]) && text == GROUPINFO[i].groupName) return static_cast<int32_t>(i);
    return -1;
}

std::string selectedText(HWND page, LRESULT& at) {
    HWNDCTRL = GetDlgItem(page, LIST);
    at = SendMessageA(HWNDCTRL, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return {};
    char text[64] = {};
    SendMessageA(HWNDCTRL, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
}

void addItem(HWND page, const char* name) {
    SendDlgItemMessageA(page, LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void runEditor(HWND page) { DialogBoxParamA(HINST, "GROUPS", page, GroupDlgProc, 0); }

void command(HWND page, int id) {
    LRESULT at;
    switch (id) {
        case NEWGROUP:
            BEDIT = false;
            runEditor(page);
            if (BOKFLAG) addItem(page, GROUPINFO[static_cast<size_t>(INDEX)].groupName);
            return;
        case EDITGROUP: {
            std::string text = selectedText(page, at);
            if (at == CB_ERR || (INDEX = findGroup(text)) < 0) return;
            BEDIT = true;
            runEditor(page);
            if (BOKFLAG) {
                SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
                addItem(page, GROUPINFO[static_cast<size_t>(INDEX)].groupName);
            }
            return;
        }
        case DELETEGROUP: {
            std::string text = selectedText(page, at);
            if (at == CB_ERR) return;
            SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
            if ((INDEX = findGroup(text)) < 0) return;
            GroupEntry& g = GROUPINFO[static_cast<size_t>(INDEX)];
            std::strcpy(g.groupName, DELETEDGROUP);
            g.memberCount = 0;
            g.members.clear();
            SETGROUPCOUNT(GROUPCOUNT() - 1);
            return;
        }
    }
}

}  // namespace

UINT CALLBACK GroupsPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK GroupsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT7 = 0;
            for (const GroupEntry& g : GROUPINFO)
                if (LIVEGROUP(g)) addItem(page, g.groupName);
            if (GROUPLISTINCOMPLETE()) {
                for (int id : {NEWGROUP, EDITGROUP, DELETEGROUP}) EnableWindow(GetDlgItem(page, id), FALSE);
                SetDlgItemTextA(page, NOTICE, "The group list could not be read completely and will not be saved.");
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(page, LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            return PAGENOTIFY(page, lParam, &SHT7, FETCHGROUPDATA);
        case WM_HELP:
            PAGEHELP(page, false);
            return TRUE;
    }
    return FALSE;
}
