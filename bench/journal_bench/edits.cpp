#include "bench/journal_bench/edits.h"

#include <cstring>

#include "bench/editor_bench/fail.h"
#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "users/user_store.h"

namespace {

void setText(char* field, size_t capacity) {
    const std::string text = changedText(field, capacity);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// A group's members are held in the order the registry lists them, by
// name: the last is the one of the greatest name.
void dropLastMember(GroupEntry& g) {
    if (g.members.empty()) die(std::string("a group without members: ") + g.groupName);
    g.members.pop_back();
    g.memberCount = static_cast<int32_t>(g.members.size());
}

// An editor tells its store before it changes a record: the store keeps
// the record's base for the merged save.
void changingEveryRecord() {
    for (ListStore* list : {&userList(), &dirList(), &mimeList(), &groupList()})
        for (size_t i = 0, n = list->records(); i < n; ++i) list->changing(i);
}

}  // namespace

std::string changedText(std::string_view text, size_t capacity) {
    std::string out(text);
    if (out.empty() || (out.size() + 1 < capacity && out.back() != 'x')) out.push_back('x');
    else out.back() = out.back() == 'x' ? 'y' : 'x';
    return out;
}

void addOneUser() {
    ListStore& users = userList();
    UserEntry& u = *USERINFO[users.append()];
    std::strcpy(u.userName, kAddedUser);
    std::strcpy(u.password, kAddedPassword);
    users.setCount(users.count() + 1);
}

void changeEveryEntry() {
    changingEveryRecord();
    for (auto& u : USERINFO) setText(u->password, sizeof u->password);
    for (auto& d : DIRINFO) setText(d->localDirectory, sizeof d->localDirectory);
    for (auto& m : MIMEINFO) setText(m->description, sizeof m->description);
    for (auto& g : GROUPINFO)
        if (liveGroup(*g)) dropLastMember(*g);
}
