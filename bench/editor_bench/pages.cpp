#include "bench/editor_bench/pages.h"

#include "resources/kelvad_ids.h"

const ListPage PAGES[kPages] = {
    {"Paths", "Directory Mappings", IDC_PATHS_LIST, IDC_PATHS_NEW, "New Path...", "New/Edit Paths", {1, 2}},
    {"Users", "Users", IDC_USERS_LIST, IDC_USERS_NEW, "New User...", "New/Edit User", {}},
    {"Groups", "Groups", IDC_GROUPS_LIST, IDC_GROUPS_NEW, "New Group...", "New/Edit Group", {1}},
    {"MIME", "MIME", IDC_MIME_LIST, IDC_MIME_NEW, "New MIME...", "New/Edit MIME", {}},
};
