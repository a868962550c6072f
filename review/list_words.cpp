/*
 * Ties each of the four lists to its page, its lead word, the words for its entries' values and
 * the function that returns its store. A caller picks a list from reviewLists() and passes it to
 * valueWord(), which searches that list's values alone.
 */
#include "review/list_words.h"

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "review/review_pages.h"
#include "review/text_case.h"
#include "users/user_store.h"

namespace {

// Only the listing value is a flag, so its "1" and "0" read as on and off; the others show their
// text.
constexpr ValueWord kMappingWords[] = {
    {"Local Directory", "local path", false},          {"Authorized User", "user or group", false},
    {"Allow Directory Listings", "listing", true},     {"Scripting", "scripting", false},
    {"Authorized Location", "access location", false},
};
constexpr ValueWord kUserWords[] = {{"Password", "password", false}};
constexpr ValueWord kGroupWords[] = {{"Number of Members", "member count", false}};
constexpr ValueWord kMimeWords[] = {{"MIME Description", "description", false}};

const ListWords kLists[] = {
    {ListKind::mappings, kPathsPage, "Paths", kMappingWords, dirList},
    {ListKind::users, kUsersPage, "Users", kUserWords, userList},
    {ListKind::groups, kGroupsPage, "Groups", kGroupWords, groupList},
    {ListKind::mimeTypes, kMimePage, "MIME", kMimeWords, mimeList},
};

}  // namespace

std::span<const ListWords> reviewLists() { return kLists; }

// The match ignores letter case, so "password" finds the users' "Password". The pointer leads into
// a static table and stays valid.
const ValueWord* valueWord(const ListWords& list, std::string_view name) {
    for (const ValueWord& v : list.values)
        if (sameText(v.name, name)) return &v;
    return nullptr;
}
