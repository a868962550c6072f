#include "shell/principals.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "groups/group_store.h"
#include "paths/dir_store.h"
#include "shell/list_page.h"
#include "users/user_store.h"

namespace {

// Every user and live group by the hash of its folded name, made when first
// asked after a change: the Paths page asks on every selection, among lists
// of up to a million names, where a look at each name takes milliseconds
// and a set of strings takes long to make. Open addressing over positions
// (user i is i + 1, group j is users + j + 1; 0 is a free slot); a hit is
// checked against the name itself, so the answer is exact.
std::vector<uint32_t> SLOTS;
bool INDEXED = false;
uint64_t INDEXEDAT;  // PRINCIPALSVERSION() when the index was made

uint64_t foldedHash(const char* name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        h ^= *c >= 'A' && *c <= 'Z' ? *c + 32u : *c;
        h *= 1099511628211ull;
    }
    // The table takes the low bits, which FNV leaves alike for names alike
    // at their end ("nils.clark109", "nils.clark110"): mixed with the high
    // ones first, or such names fill long runs of slots.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

const char* nameAt(uint32_t slot) {
    size_t i = slot - 1, users = USERINFO.size();
    return i < users ? USERINFO[i]->userName : GROUPINFO[i - users]->groupName;
}

void makeIndex() {
    size_t n = USERINFO.size() + GROUPINFO.size(), size = 16;
    while (size < 2 * n) size *= 2;
    SLOTS.assign(size, 0);
    for (size_t i = 0; i < n; ++i) {
        if (i >= USERINFO.size() && !LIVEGROUP(*GROUPINFO[i - USERINFO.size()])) continue;
        const uint32_t slot = static_cast<uint32_t>(i + 1);
        size_t at = foldedHash(nameAt(slot)) & (size - 1);
        while (SLOTS[at]) at = (at + 1) & (size - 1);
        SLOTS[at] = slot;
    }
    INDEXED = true;
    INDEXEDAT = PRINCIPALSVERSION();
}

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "is a member of 2 groups and is named by 1 directory mapping"
std::string whoNames(const REFERENCES& r) {
    std::string s;
    if (r.groups) s = "is a member of " + counted(r.groups, "group", "groups");
    if (r.groups && r.mappings) s += " and ";
    if (r.mappings) s += "is named by " + counted(r.mappings, "directory mapping", "directory mappings");
    return s;
}

// "the group and the mapping go on naming", "the 2 groups go on naming"
std::string theyName(const REFERENCES& r) {
    auto the = [](long n, const char* one, const char* many) {
        return n == 1 ? std::string("the ") + one : "the " + std::to_string(n) + " " + many;
    };
    std::string s;
    if (r.groups) s = the(r.groups, "group", "groups");
    if (r.groups && r.mappings) s += " and ";
    if (r.mappings) s += the(r.mappings, "mapping", "mappings");
    // The verb follows the total, not either count: one group and one mapping together "go on
    // naming".
    return s + (r.groups + r.mappings == 1 ? " goes on naming" : " go on naming");
}

}  // namespace

void INDEXPRINCIPALS() {
    if (!INDEXED || INDEXEDAT != PRINCIPALSVERSION()) makeIndex();
}

bool KNOWNPRINCIPAL(const char* name) {
    if (SAMENAME(name, "Anyone")) return true;
    if (!INDEXED || INDEXEDAT != PRINCIPALSVERSION()) makeIndex();
    const size_t mask = SLOTS.size() - 1;
    for (size_t at = foldedHash(name) & mask; SLOTS[at]; at = (at + 1) & mask)
        if (SAMENAME(nameAt(SLOTS[at]), name)) return true;
    return false;
}

std::string MARKEDNAME(const char* name, const char* mark) {
    return std::string(*name ? name : "(empty)") + " " + mark;
}

std::string PRINCIPALSHOWN(const char* name) {
    return KNOWNPRINCIPAL(name) ? std::string(name) : MARKEDNAME(name, UNKNOWNPRINCIPAL);
}

REFERENCES REFERENCESTO(const char* name, bool asMember) {
    REFERENCES r;
    if (asMember && !GROUPLIST().incomplete()) {
        for (const auto& group : GROUPINFO) {
            const GroupEntry& g = *group;
            if (!LIVEGROUP(g)) continue;
            for (const auto& m : g.members) {
                if (SAMENAME(m.data(), name)) {
                    // Groups are counted, not entries: one that lists the name twice still counts
                    // once.
                    ++r.groups;
                    break;
                }
            }
        }
    }
    if (!DIRLIST().incomplete())
        for (const auto& d : DIRINFO)
            if (SAMENAME(d->authorizedUser, name)) ++r.mappings;
    return r;
}

int ASKABOUTREFERENCES(HWND owner, bool isUser, const char* name, const char* to, const REFERENCES& r) {
    if (!r.groups && !r.mappings) return IDNO;
    const std::string quoted = std::string("\"") + name + "\"";
    const char* kind = isUser ? "user" : "group";
    std::string text = quoted + " " + whoNames(r) + ".\n\n";
    std::string caption = std::string(to ? "Rename " : "Delete ") + (isUser ? "User" : "Group");
    // The plural form is also built when there are no mappings, but both uses of this text below
    // are reached only with at least one.
    std::string keeps = r.mappings == 1 ? "The mapping keeps the name, so no one can reach its directory"
                                        : "The mappings keep the name, so no one can reach their directories";
    keeps += " until it is given another user or group.";
    // With no group to update, Yes and No would come to the same thing. OK is turned into IDNO so
    // that the caller handles it like any delete that leaves the references alone.
    if (!to && !r.groups) {
        text += keeps + "\n\nDelete the " + kind + " all the same?";
        return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? IDNO
                                                                                                        : IDCANCEL;
    }
    if (to) {
        text += std::string("Yes: rename it there too, to \"") + to + "\".\n" + "No: rename the " + kind + " only; " +
            theyName(r) + " " + quoted + ".\n" + "Cancel: go back to the editor.";
    } else {
        // A delete gets here only with groups counted, which REFERENCESTO does only for asMember,
        // so the text can say "user" outright.
        text += "Yes: delete the user and take it out of " +
            std::string(r.groups == 1 ? "that group" : "those groups") + ".\n" + "No: delete the user and leave " +
            std::string(r.groups == 1 ? "the group as it is" : "the groups as they are") + ".\n" +
            "Cancel: do not delete it.";
        if (r.mappings) text += "\n\n" + keeps;
    }
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

int ASKRENAME(HWND owner, bool isUser, const std::string& old, const char* name) {
    // This comparison is exact, unlike SAMENAME: changing "bob" to "Bob" counts as a rename and is
    // asked about, so that the stored spelling can follow.
    if (old.empty() || old == name) return IDNO;
    return ASKABOUTREFERENCES(owner, isUser, old.c_str(), name, REFERENCESTO(old.c_str(), isUser));
}

void DROPMEMBER(const char* name) {
    if (GROUPLIST().incomplete()) return;
    bool changed = false;
    for (auto& group : GROUPINFO) {
        GroupEntry& g = *group;
        if (!LIVEGROUP(g)) continue;
        // Runs from the end so that an erase moves only entries already looked at. There is no
        // break, so repeated entries of the name all go.
        for (size_t i = g.members.size(); i-- > 0;) {
            if (!SAMENAME(g.members[i].data(), name)) continue;
            g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
        g.memberCount = static_cast<int32_t>(g.members.size());
    }
    if (changed) LISTUPDATED(FETCHGROUPDATA);
}

// Both names are read again after entries have been overwritten, so neither may point into a
// member or a mapping being changed.
void CARRYNAME(const char* from, const char* to, bool asMember) {
    if (asMember && !GROUPLIST().incomplete()) {
        bool changed = false;
        for (auto& group : GROUPINFO) {
            GroupEntry& g = *group;
            if (!LIVEGROUP(g)) continue;
            // A group that already lists the new name (a member left behind
            // by an earlier delete) must not list it twice: the two would be
            // saved as one member under a count of two.
            bool listed = false;
            // When only the case changes, the old entry itself matches `to`; counting it as listed
            // would erase the member instead of respelling it.
            if (!SAMENAME(from, to))
                for (const auto& m : g.members) listed = listed || SAMENAME(m.data(), to);
            for (size_t i = g.members.size(); i-- > 0;) {
                auto& m = g.members[i];
                if (!SAMENAME(m.data(), from)) continue;
                changed = true;
                if (listed) {
                    g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                // Clearing the whole entry leaves its last byte zero, which strncpy does not
                // reach, so a name too long for it is cut but still terminated.
                m.fill('\0');
                std::strncpy(m.data(), to, m.size() - 1);
                // Later matches in this group are now erased. Renaming bob to rob in {bob, ann,
                // BOB} rewrites the last entry and drops the first, leaving {ann, rob}.
                listed = true;
            }
            g.memberCount = static_cast<int32_t>(g.members.size());
        }
        if (changed) LISTUPDATED(FETCHGROUPDATA);
    }
    // Mappings are handled for users and groups alike, whatever asMember says and even when the
    // groups were skipped.
    if (DIRLIST().incomplete()) return;
    bool changed = false;
    for (auto& d : DIRINFO) {
        if (!SAMENAME(d->authorizedUser, from)) continue;
        std::memset(d->authorizedUser, 0, sizeof d->authorizedUser);
        std::strncpy(d->authorizedUser, to, sizeof d->authorizedUser - 1);
        changed = true;
    }
    if (changed) LISTUPDATED(FETCHPATHDATA);
}
