#include "groups/group_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lists/list_key.h"
#include "lists/list_store.h"
#include "lists/same_name.h"
#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<GroupEntry>> GROUPINFO;

namespace {

constexpr const char* kMemberCount = "Number of Members";
const char* const kKeys[] = {"Members"};

// The member count, then as many members, all of them or the group is not
// kept: a save would drop the members it did not read.
LONG readMembers(HKEY group, GroupEntry& g) {
    char count[8] = {};
    DWORD limit = 6;
    if (LONG read = RegQueryValueExA(group, kMemberCount, nullptr, nullptr, reinterpret_cast<LPBYTE>(count), &limit))
        return read;
    // A member count that is no number would load no members, and a save
    // would then drop every one of them.
    if (!validCount(count)) return ERROR_INVALID_DATA;
    g.memberCount = static_cast<int32_t>(std::atol(count));
    HKEY members;
    if (LONG opened = RegOpenKeyExA(group, "Members", 0, KEY_READ, &members)) return opened;
    for (int32_t j = 0; j < g.memberCount; ++j) {
        std::array<char, 31> member{};
        DWORD n = 30;
        if (LONG read =
                RegEnumKeyExA(members, static_cast<DWORD>(j), member.data(), &n, nullptr, nullptr, nullptr, nullptr)) {
            RegCloseKey(members);
            return read;
        }
        g.members.push_back(member);
    }
    g.strayMembers = subkeyCount(members) > g.memberCount;
    RegCloseKey(members);
    return ERROR_SUCCESS;
}

const char* memberCount(const GroupEntry& g, std::string& scratch) {
    scratch = std::to_string(g.memberCount);
    return scratch.c_str();
}

// The members as stored: a subkey named by each, holding nothing.
void storedMembers(const GroupEntry& g, std::vector<KeptKey>& out) {
    KeptKey members{"Members", {}, {}};
    for (const auto& member : g.members) members.subkeys.push_back({member.data(), {}, {}});
    out.push_back(std::move(members));
}

bool namesMember(const GroupEntry& g, const char* name) {
    for (const auto& m : g.members)
        if (sameName(m.data(), name)) return true;
    return false;
}

bool carryMember(GroupEntry& g, const char* from, const char* to) {
    // A group that already lists the new name (a member left behind by an
    // earlier delete) must not list it twice: the two would be saved as one
    // member under a count of two.
    bool listed = false;
    if (!sameName(from, to))
        for (const auto& m : g.members) listed = listed || sameName(m.data(), to);
    bool changed = false;
    for (size_t i = g.members.size(); i-- > 0;) {
        auto& m = g.members[i];
        if (!sameName(m.data(), from)) continue;
        changed = true;
        if (listed) {
            g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        m.fill('\0');
        std::strncpy(m.data(), to, m.size() - 1);
        listed = true;
    }
    g.memberCount = static_cast<int32_t>(g.members.size());
    return changed;
}

bool dropMember(GroupEntry& g, const char* name) {
    bool changed = false;
    for (size_t i = g.members.size(); i-- > 0;) {
        if (!sameName(g.members[i].data(), name)) continue;
        g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    g.memberCount = static_cast<int32_t>(g.members.size());
    return changed;
}

// A group names its members.
const PrincipalRefs<GroupEntry> kMembers = {namesMember, carryMember, dropMember};

// A deleted group keeps its record, under the marker's name and emptied.
void markDeleted(GroupEntry& g) {
    std::strcpy(g.groupName, kDeletedGroup);
    g.memberCount = 0;
    g.members.clear();
    g.unknown.reset();
}

// A group: its name, its member count and its members.
const EntryDesc<GroupEntry> kEntry = {
    .name = [](GroupEntry& g) { return g.groupName; },
    .nameCapacity = sizeof GroupEntry::groupName,
    .texts = {},
    .keys = kKeys,
    .readMore = readMembers,
    .moreText = memberCount,
    .moreName = kMemberCount,
    .moreKeys = storedMembers,
    .set = {"Members", kMemberCount},
    .strays = [](const GroupEntry& g) { return g.strayMembers; },
    .live = liveGroup,
    .markDead = markDeleted,
    .refs = &kMembers,
};

// The count of groups is read with 6 digits, and names of up to 29 characters.
EntryStore<GroupEntry> store({"Groups", "Number of Groups", RECORDFIELD(numberOfGroups), 6, 30, ListKind::groups},
                             kEntry, GROUPINFO);

}  // namespace

ListStore& groupList() { return store; }

bool liveGroup(const GroupEntry& g) { return std::strcmp(g.groupName, kDeletedGroup) != 0; }

void GETGROUPSDATA() { store.load(); }

void FETCHGROUPDATA(HWND) { store.save(); }
