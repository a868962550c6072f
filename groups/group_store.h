// The group store: GROUPINFO in memory, the key "Groups" in the registry.
// A deleted group's record stays in the table, marked, and is passed over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/win32.h"

// The name a deleted group's record is given.
#define DELETEDGROUP "__FunkelSkuzzy"

struct GroupEntry {
    char groupName[32];
    int32_t memberCount;
    std::vector<std::array<char, 31>> members;  // memberCount names, in order
};

// Records in use, live and marked, in table order. It grows as groups are
// added: there is no limit to the groups of one run.
extern std::vector<GroupEntry> GROUPINFO;

bool LIVEGROUP(const GroupEntry& g);

// Loads the key "Groups"; a failure shows the registry error message, and
// only the groups read completely, each with all its members, stay.
void GETGROUPSDATA();
// Replaces the key "Groups" with the live groups, unless the list did not
// load completely: then the key stays exactly as stored.
void FETCHGROUPDATA(HWND page);

bool GROUPLISTINCOMPLETE();
void GROUPSNOTLOADED();

long GROUPCOUNT();
void SETGROUPCOUNT(long n);
