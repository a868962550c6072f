/*
 * Edits the lists held in memory, which must be loaded first, and leaves saving them to the
 * caller. An edit appends one user or changes every user, directory, MIME and live group record.
 * The merge case also commits a user straight to the registry, which the lists loaded earlier do
 * not hold.
 */
#include "bench/journal_bench/edits.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/editor_bench/fail.h"
#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "pages/registry_error.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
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
    // The count is stored beside the vector, so it has to follow each removal.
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
    // Appending needs room for one more character and the terminating 0. With capacity 4, "ab"
    // becomes "abx", while the full "abc" becomes "abx" by replacement; a last x turns to y, so
    // the result always differs from the input.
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

void addOneUserBesideAnother() {
    const std::string users = std::string(KELVAD_ROOT) + "\\Users";
    HKEY list = nullptr, user = nullptr;
    char count[16] = {};
    // One byte is held back so that atol below meets a 0 even if the value was stored without one.
    DWORD size = sizeof count - 1;
    bool ok = platform::registry::beginBatch() == ERROR_SUCCESS &&
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, users.c_str(), 0, KEY_ALL_ACCESS, &list) == ERROR_SUCCESS &&
        RegQueryValueExA(list, "Number of Users", nullptr, nullptr, reinterpret_cast<LPBYTE>(count), &size) ==
            ERROR_SUCCESS &&
        RegCreateKeyExA(list, "other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr) == ERROR_SUCCESS;
    const std::string more = std::to_string(std::atol(count) + 1);
    // Both sizes leave out the terminating 0: a count of 100000 is written back as the six
    // characters 100001.
    ok = ok && RegSetValueExA(user, "Password", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1) == ERROR_SUCCESS &&
        RegSetValueExA(list, "Number of Users", 0, REG_SZ, reinterpret_cast<const BYTE*>(more.c_str()),
                       static_cast<DWORD>(more.size())) == ERROR_SUCCESS;
    if (user) RegCloseKey(user);
    if (list) RegCloseKey(list);
    if (!ok || platform::registry::commitBatch() != ERROR_SUCCESS) {
        platform::registry::rollbackBatch();
        die("the other writer's user could not be written");
    }
    addOneUser();
}

void changeEveryEntry() {
    // This must come before the first write below, or the bases kept would already hold the
    // changed values.
    changingEveryRecord();
    for (auto& u : USERINFO) setText(u->password, sizeof u->password);
    for (auto& d : DIRINFO) setText(d->localDirectory, sizeof d->localDirectory);
    for (auto& m : MIMEINFO) setText(m->description, sizeof m->description);
    for (auto& g : GROUPINFO)
        if (liveGroup(*g)) dropLastMember(*g);
}
