// The group store: GROUPINFO in memory, the key "Groups" in the registry.
// A deleted group's record stays in the table, marked, and is passed over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "lists/list_store.h"
#include "platform/win32.h"

// The name a deleted group's record is given.
inline constexpr const char* kDeletedGroup = "__FunkelSkuzzy";

struct GroupEntry {
    char groupName[32];
    int32_t memberCount;
    std::vector<std::array<char, 31>> members;  // memberCount names, in order
    std::unique_ptr<KeptKey> unknown;  // what its stored key holds besides its count and "Members"; mostly null
    bool strayMembers = false;         // more members stored than counted: the first save drops them
};

// Records in use, live and marked, in table order. It grows as groups are
// added: there is no limit to the groups of one run.
extern std::vector<std::unique_ptr<GroupEntry>> GROUPINFO;

// The list's store (lists/list_store.h): its count, whether it loaded
// completely, the entries stored beyond the count, and the table as the
// list pages see it.
ListStore& groupList();

bool liveGroup(const GroupEntry& g);

// Loads the key "Groups"; a failure shows the registry error message, and
// only the groups read completely, each with all its members, stay. A count
// that is not a plain number loads nothing and leaves the list incomplete.
void GETGROUPSDATA();
// Replaces the key "Groups" with the live groups, keeping what each group's
// key held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHGROUPDATA(HWND page);
