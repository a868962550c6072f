// The Users page: the users by name, and New, Edit and Delete through the
// user editor. A user named by groups or mappings is deleted on asking.

#include "users/users_page.h"

#include "lists/list_driver.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "resources/kelvad_ids.h"
#include "users/user_store.h"

namespace {

// Groups and mappings that name the user: asked first.
int askDelete(HWND page, const char* name) {
    return askAboutReferences(page, true, name, nullptr, referencesTo(name, true));
}

void deleted(const char* name, int answer) {
    if (answer == IDYES) dropFromGroups(name);
}

const ListPageDesc kPage = {
    .store = userList,
    .fetch = FETCHUSERDATA,
    .done = &SHT6,
    .editor = IDD_USER_EDITOR,
    .editorProc = UserDlgProc,
    .id = {IDC_USERS_LIST, IDC_USERS_NEW, IDC_USERS_EDIT, IDC_USERS_DELETE, IDC_USERS_NOTICE},
    .words = {"user", "user", "users"},
    .askDelete = askDelete,
    .deleted = deleted,
};

}  // namespace

UINT CALLBACK UsersPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return listPageCallback(message); }

INT_PTR CALLBACK UsersDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return listPageProc(kPage, h, m, w, l); }
