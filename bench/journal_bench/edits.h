// The edits the journal bench makes before an OK, on the lists as the
// editor holds them in memory (USERINFO, GROUPINFO, DIRINFO, MIMEINFO):
//   one user added    "added" with the password "secret", as the user
//                     editor's New adds it: a record after the last, the
//                     count one more
//   ... on each side  the same, after another writer committed user
//                     "other" and its count once the lists were loaded
//   every entry       one value of each entry: a user's password, a
//                     mapping's local directory, a MIME type's description
//                     (changedText), and a group's last member left out,
//                     which changes its member count and drops that
//                     member's key
// The floors make the same changes on their copy of the hive, from the rule
// here, so that both write the same net change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "users/user_store.h"

inline constexpr const char* kAddedUser = "added";
inline constexpr const char* kAddedPassword = "secret";

void addOneUser();
// Another writer commits user "other" (and its count) after the load, then
// one user is added as above: the save merges with what the other wrote.
void addOneUserBesideAnother();
void changeEveryEntry();

// A text changed as the edit changes it: another last character, or one
// added, within a field of `capacity` bytes with its NUL.
std::string changedText(std::string_view text, size_t capacity);

// The value of an entry that the edit changes, and its field's capacity.
struct ChangedValue {
    const char* list;   // the list's key below the root: "Users"
    const char* value;  // "Password"
    size_t capacity;
};
inline constexpr ChangedValue kChangedValues[] = {
    {"Users", "Password", sizeof UserEntry::password},
    {"Directory Mappings", "Local Directory", sizeof DirEntry::localDirectory},
    {"MIME", "MIME Description", sizeof MimeEntry::description},
};
