#include "lists/principals.h"

#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "paths/dir_store.h"
#include "lists/list_page.h"
#include "users/user_store.h"

namespace {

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
    return s + (r.groups + r.mappings == 1 ? " goes on naming" : " go on naming");
}

}  // namespace

// Asked on every selection of the Paths page, among lists of up to a
// million names: each list's name index finds it by halving.
bool KNOWNPRINCIPAL(const char* name) {
    return SAMENAME(name, "Anyone") || USERLIST().named(name, -1) || GROUPLIST().named(name, -1);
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
    std::string keeps = r.mappings == 1 ? "The mapping keeps the name, so no one can reach its directory"
                                        : "The mappings keep the name, so no one can reach their directories";
    keeps += " until it is given another user or group.";
    if (!to && !r.groups) {
        text += keeps + "\n\nDelete the " + kind + " all the same?";
        return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? IDNO
                                                                                                        : IDCANCEL;
    }
    if (to) {
        text += std::string("Yes: rename it there too, to \"") + to + "\".\n" + "No: rename the " + kind + " only; " +
            theyName(r) + " " + quoted + ".\n" + "Cancel: go back to the editor.";
    } else {
        text += "Yes: delete the user and take it out of " +
            std::string(r.groups == 1 ? "that group" : "those groups") + ".\n" + "No: delete the user and leave " +
            std::string(r.groups == 1 ? "the group as it is" : "the groups as they are") + ".\n" +
            "Cancel: do not delete it.";
        if (r.mappings) text += "\n\n" + keeps;
    }
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

int ASKRENAME(HWND owner, bool isUser, const std::string& old, const char* name) {
    if (old.empty() || old == name) return IDNO;
    return ASKABOUTREFERENCES(owner, isUser, old.c_str(), name, REFERENCESTO(old.c_str(), isUser));
}

void DROPMEMBER(const char* name) {
    if (GROUPLIST().incomplete()) return;
    bool changed = false;
    for (auto& group : GROUPINFO) {
        GroupEntry& g = *group;
        if (!LIVEGROUP(g)) continue;
        for (size_t i = g.members.size(); i-- > 0;) {
            if (!SAMENAME(g.members[i].data(), name)) continue;
            g.members.erase(g.members.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
        g.memberCount = static_cast<int32_t>(g.members.size());
    }
    if (changed) LISTUPDATED(FETCHGROUPDATA);
}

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
                m.fill('\0');
                std::strncpy(m.data(), to, m.size() - 1);
                listed = true;
            }
            g.memberCount = static_cast<int32_t>(g.members.size());
        }
        if (changed) LISTUPDATED(FETCHGROUPDATA);
    }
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
