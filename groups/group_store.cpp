#include "groups/group_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/kelvad_data.h"
#include "settings/list_key.h"
#include "shell/principals_changed.h"

std::vector<GroupEntry> GROUPINFO;

namespace {

bool INCOMPLETE;
long SURPLUS;
std::unique_ptr<KEPTKEY> LISTUNKNOWN;  // values of "Groups" besides its count
constexpr const char* GROUPSKEY = KELVAD_ROOT "\\Groups";
constexpr const char* COUNTNAME = "Number of Groups";

void closeAll(std::initializer_list<HKEY> keys) {
    for (HKEY k : keys)
        if (k) RegCloseKey(k);
}

long liveGroups() { return static_cast<long>(std::count_if(GROUPINFO.begin(), GROUPINFO.end(), LIVEGROUP)); }

// The load stopped: the groups read completely stay, and the live ones are counted.
void stop(std::initializer_list<HKEY> open) {
    closeAll(open);
    REGISTRYERROR();
    INCOMPLETE = LISTKEYEXISTS(GROUPSKEY);
    SETGROUPCOUNT(liveGroups());
}

// No key to load: the list starts empty and may be edited, and a save
// creates the key with a count the next load can read.
void noKey() {
    INCOMPLETE = LISTKEYEXISTS(GROUPSKEY);
    if (!INCOMPLETE) SETGROUPCOUNT(0);
}

}  // namespace

bool LIVEGROUP(const GroupEntry& g) { return std::strcmp(g.groupName, DELETEDGROUP) != 0; }

long GROUPCOUNT() { return COUNTOF(KELVADDATA.numberOfGroups); }

void SETGROUPCOUNT(long n) { SETCOUNT(KELVADDATA.numberOfGroups, sizeof KELVADDATA.numberOfGroups, n); }

bool GROUPLISTINCOMPLETE() { return INCOMPLETE; }

void GROUPSNOTLOADED() { noKey(); }

long GROUPSURPLUS() { return SURPLUS; }

void GETGROUPSDATA() {
    // A load starts from an empty table that is complete until it fails.
    GROUPINFO.clear();
    PRINCIPALSCHANGED();
    INCOMPLETE = false;
    SURPLUS = 0;
    LISTUNKNOWN.reset();
    HKEY groups = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, GROUPSKEY, 0, KEY_ALL_ACCESS, &groups) != ERROR_SUCCESS) {
        REGISTRYERROR();
        noKey();
        return;
    }
    DWORD size = 6;
    if (RegQueryValueExA(groups, COUNTNAME, nullptr, nullptr, reinterpret_cast<LPBYTE>(KELVADDATA.numberOfGroups),
                         &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfGroups[0] = '\0';
        RegCloseKey(groups);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    if (!COUNTVALID(KELVADDATA.numberOfGroups)) return stop({groups});
    GROUPINFO.reserve(static_cast<size_t>(GROUPCOUNT()) + 50);
    for (long i = 0; i < GROUPCOUNT(); ++i) {
        char name[30];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(groups, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop({groups});
        HKEY group;
        if (RegOpenKeyExA(groups, name, 0, KEY_ALL_ACCESS, &group) != ERROR_SUCCESS) return stop({groups});
        char count[8] = {};
        DWORD limit = 6;
        if (RegQueryValueExA(group, "Number of Members", nullptr, nullptr, reinterpret_cast<LPBYTE>(count), &limit) !=
            ERROR_SUCCESS)
            return stop({group, groups});
        // A member count that is no number would load no members, and a save
        // would then drop every one of them.
        if (!COUNTVALID(count)) return stop({group, groups});
        GroupEntry g{};
        std::strncpy(g.groupName, name, sizeof g.groupName - 1);
        g.memberCount = static_cast<int32_t>(std::atol(count));
        HKEY members;
        if (RegOpenKeyExA(group, "Members", 0, KEY_ALL_ACCESS, &members) != ERROR_SUCCESS) return stop({group, groups});
        for (int32_t j = 0; j < g.memberCount; ++j) {
            std::array<char, 31> member{};
            DWORD n = 30;
            if (RegEnumKeyExA(members, static_cast<DWORD>(j), member.data(), &n, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                return stop({members, group, groups});  // this group is not kept: it is not complete
            g.members.push_back(member);
        }
        RegCloseKey(members);
        if (READUNKNOWN(group, {"Number of Members"}, {"Members"}, false, g.unknown) != ERROR_SUCCESS)
            return stop({group, groups});
        RegCloseKey(group);
        GROUPINFO.push_back(std::move(g));
    }
    if (READUNKNOWN(groups, {COUNTNAME}, {}, true, LISTUNKNOWN) != ERROR_SUCCESS) return stop({groups});
    SURPLUS = std::max(0L, SUBKEYCOUNT(groups) - GROUPCOUNT());
    RegCloseKey(groups);
    // A stored group named as the deleted-group marker is passed over like a
    // deleted one, and the save leaves it out: the count is of live groups
    // only, or the saved count would be one more than the groups written.
    if (long marked = static_cast<long>(GROUPINFO.size()) - liveGroups()) SETGROUPCOUNT(GROUPCOUNT() - marked);
}

void FETCHGROUPDATA(HWND) {
    if (INCOMPLETE) return;  // what could not be read is not replaced by less
    HKEY root;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return;
    RegDeleteKeyA(root, "Groups");
    HKEY groups;
    LONG made =
        RegCreateKeyExA(root, "Groups", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &groups, nullptr);
    RegCloseKey(root);
    if (made != ERROR_SUCCESS) return;
    WRITEKEPT(groups, LISTUNKNOWN.get(), {{COUNTNAME, KELVADDATA.numberOfGroups}});
    for (const GroupEntry& g : GROUPINFO) {
        if (!LIVEGROUP(g)) continue;
        HKEY group;
        if (RegCreateKeyExA(groups, g.groupName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &group,
                            nullptr) != ERROR_SUCCESS)
            continue;
        char count[12];
        std::snprintf(count, sizeof count, "%d", g.memberCount);
        WRITEKEPT(group, g.unknown.get(), {{"Number of Members", count}});
        HKEY members;
        LONG m = RegCreateKeyExA(group, "Members", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                 &members, nullptr);
        RegCloseKey(group);
        if (m != ERROR_SUCCESS) continue;
        for (const auto& member : g.members) {
            HKEY k;
            if (RegCreateKeyExA(members, member.data(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &k, nullptr) == ERROR_SUCCESS)
                RegCloseKey(k);
        }
        RegCloseKey(members);
    }
    RegCloseKey(groups);
}
