// The Users page: the users by name, and New, Edit and Delete through the
// user editor. Items are found by their text: the list is sorted.

#include "users/users_page.h"

#include <string>

#include "resources/kelvad_ids.h"
#include "shell/list_page.h"
#include "shell/principals.h"
#include "shell/shell.h"
#include "users/user_store.h"

namespace {

constexpr int LIST = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW, EDITUSER = IDC_USERS_EDIT, DELETEUSER = IDC_USERS_DELETE,
              NOTICE = IDC_USERS_NOTICE;

// The first table position whose name is `text`, letter case counting.
int32_t findUser(const std::string& text) {
    for (long i = 0, n = USERCOUNT(); i < n; ++i)
        if (text == USERINFO[static_cast<size_t>(i)]->userName) return static_cast<int32_t>(i);
    return -1;
}

// The editor is given the page's list: it holds every user's name.
void runEditor(HWND page) {
    DialogBoxParamA(HINST, IDD_USER_EDITOR, page, UserDlgProc, reinterpret_cast<LPARAM>(GetDlgItem(page, LIST)));
}

void command(HWND page, int id) {
    LRESULT at;
    switch (id) {
        case NEWUSER:
            // The count is read back with the loader's limit of 6 digits.
            if (LISTFULL(page, USERCOUNT(), 6, "users")) return;
            BEDIT = false;
            runEditor(page);
            if (BOKFLAG) ADDITEM(page, LIST, USERINFO[static_cast<size_t>(INDEX)]->userName);
            return;
        case EDITUSER: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR) return;
            INDEX = findUser(text);
            if (INDEX < 0) return;
            BEDIT = true;
            runEditor(page);
            if (BOKFLAG) {
                SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
                ADDITEM(page, LIST, USERINFO[static_cast<size_t>(INDEX)]->userName);
            }
            return;
        }
        case DELETEUSER: {
            std::string text = SELECTEDITEM(page, LIST, at);
            if (at == CB_ERR) return;
            // Groups and mappings that name the user: asked first.
            int answer = ASKABOUTREFERENCES(page, true, text.c_str(), nullptr, REFERENCESTO(text.c_str(), true));
            if (answer == IDCANCEL) return;
            SendDlgItemMessageA(page, LIST, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
            INDEX = findUser(text);
            if (INDEX < 0) return;
            USERINFO.erase(USERINFO.begin() + INDEX);
            SETUSERCOUNT(USERCOUNT() - 1);
            if (answer == IDYES) DROPMEMBER(text.c_str());
            PRINCIPALSCHANGED();
            return;
        }
    }
}

// The page's save step: the users, and the lists a rename or a delete here
// changed whose pages were never shown.
void save(HWND page) {
    FETCHUSERDATA(page);
    SAVEUPDATEDLISTS(page);
}

}  // namespace

UINT CALLBACK UsersPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR CALLBACK UsersDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SHT6 = 0;
            for (long i = 0, n = USERCOUNT(); i < n; ++i)
                ADDITEM(page, LIST, USERINFO[static_cast<size_t>(i)]->userName);
            if (USERLISTINCOMPLETE()) {
                // Shown as loaded, but not to be changed: a save keeps the stored list.
                SHOWINCOMPLETE(page, {NEWUSER, EDITUSER, DELETEUSER}, NOTICE, "user");
            } else {
                SHOWSURPLUS(page, NOTICE, USERSURPLUS(), "user", "users");
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(page, LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY: return PAGENOTIFY(page, lParam, &SHT6, save);
        case WM_HELP: PAGEHELP(page, false); return TRUE;
    }
    return FALSE;
}
