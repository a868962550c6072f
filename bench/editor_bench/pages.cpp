/*
 * The table of the list pages in the order of the page constants; the offers are indexes into this
 * same table, so {1, 2} on Paths means Users and Groups.
 */
#include "bench/editor_bench/pages.h"

#include "resources/kelvad_ids.h"

const ListPage PAGES[kPages] = {
    {"Paths", "Directory Mappings", IDC_PATHS_LIST, IDC_PATHS_NEW, IDC_PATHS_EDIT, "New/Edit Paths", 99999, {1, 2}},
    {"Users", "Users", IDC_USERS_LIST, IDC_USERS_NEW, IDC_USERS_EDIT, "New/Edit User", 999999, {}},
    {"Groups", "Groups", IDC_GROUPS_LIST, IDC_GROUPS_NEW, IDC_GROUPS_EDIT, "New/Edit Group", 999999, {1}},
    {"MIME", "MIME", IDC_MIME_LIST, IDC_MIME_NEW, IDC_MIME_EDIT, "New/Edit MIME", 999999, {}},
};
