// The Groups page: the live groups by name; New, Edit and Delete through
// the group editor. A deleted group's record is marked, not removed.

#include "groups/groups_page.h"

#include "groups/group_store.h"
#include "lists/list_driver.h"
#include "lists/principals.h"
#include "pages/globals.h"
#include "resources/kelvad_ids.h"

namespace {

// Mappings that name the group keep the name: asked first.
int askDelete(HWND page, const char* name) {
    return askAboutReferences(page, false, name, nullptr, referencesTo(name, false));
}

const ListPageDesc kPage = {
    .store = groupList,
    .fetch = FETCHGROUPDATA,
    .done = &SHT7,
    .editor = IDD_GROUP_EDITOR,
    .editorProc = GroupDlgProc,
    .id = {IDC_GROUPS_LIST, IDC_GROUPS_NEW, IDC_GROUPS_EDIT, IDC_GROUPS_DELETE, IDC_GROUPS_NOTICE},
    .words = {"group", "group", "groups"},
    .askDelete = askDelete,
};

}  // namespace

UINT CALLBACK GroupsPageProc(HWND, UINT message, LPPROPSHEETPAGEA) { return listPageCallback(message); }

INT_PTR CALLBACK GroupsDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return listPageProc(kPage, h, m, w, l); }
