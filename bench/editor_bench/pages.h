// The four list pages of the sheet, in their order, and the entry the bench
// adds on each: what the in-process run, the run through the terminal and
// the floors share.
#pragma once

#include <string>
#include <vector>

#include "bench/editor_bench/finding.h"

struct ListPage {
    const char* tab;      // the page's tab: "Paths"
    const char* listKey;  // its list below the root key: "Directory Mappings"
    int list, add, edit;  // the page's list, its New and its Edit button
    const char* editor;   // the caption of the page's editor
    long most;            // the entries the list takes: at so many, New opens no editor
    // The pages whose names the page's editor offers to choose from (a
    // mapping's editor every user and group, a group's every user).
    std::vector<int> offers;
};

constexpr int kPages = 4;
extern const ListPage PAGES[kPages];
// The pages by their place.
constexpr int kPathsPage = 0, kUsersPage = 1, kGroupsPage = 2;
constexpr const char* kSheetCaption = "Kelvad HTTP Server Properties";

// The entry added on each page; none of the generated trees has it. The
// extension is chosen for each tree: a realistic tree may hold any of four
// letters.
struct Added {
    std::string local = "/srv/www/added", path = "/added";
    std::string user = "added", password = "secret";
    std::string group = "added group";  // no user's name: a user is "added"
    std::string mime = "zzzz", description = "application/x-added";
};

// What the bench does on a tree's pages: the entry it adds on each, and the
// name it types into each list's field to reach the list's last entry (End
// belongs to the field, as in any list with one: no key jumps to the end).
// On a full list New says so and opens no editor: the editor is then
// opened with Edit, on that last entry, and its OK changes nothing.
//
// Then what the find walks type (editor_bench/finding.h): in each page's
// list, in the group editor's list of users (of the group opened with
// Edit, when New cannot add one) and in the path editor's Authorized User.
struct Plan {
    Added added;
    std::string last[kPages];
    bool full[kPages] = {};
    FindPlan find[kPages], members, who;
};

// The caption of the message New shows on a full list.
constexpr const char* kListFull = "List Full";

// Reads them from the hive, before the editor runs on it (floor_db.cpp).
Plan planFor(const std::string& hive);

// Backspaces enough to empty a list's field, whatever name it shows.
constexpr int kEraseField = 64;
