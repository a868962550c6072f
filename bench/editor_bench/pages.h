// The four list pages of the sheet, in their order, and the entry the bench
// adds on each: what the in-process run, the run through the terminal and
// the floors share.
#pragma once

#include <string>
#include <vector>

struct ListPage {
    const char* tab;        // the page's tab: "Paths"
    const char* listKey;    // its list below the root key: "Directory Mappings"
    int list, add;          // the page's list and its New button
    const char* newButton;  // the New button's text: "New Path..."
    const char* editor;     // the caption of the page's editor
    // The pages whose names the page's editor offers to choose from (a
    // mapping's editor every user and group, a group's every user).
    std::vector<int> offers;
};

constexpr int kPages = 4;
extern const ListPage PAGES[kPages];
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
struct Plan {
    Added added;
    std::string last[kPages];
};

// Reads them from the hive, before the editor runs on it (floor_db.cpp).
Plan planFor(const std::string& hive);

// Backspaces enough to empty a list's field, whatever name it shows.
constexpr int kEraseField = 64;
