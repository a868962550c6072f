// Users and groups are the principals of the server: a directory mapping
// names one as "Authorized User", and a group names users as its members.
// The server cannot tell a user from a group of the same name, and a name
// left behind by a delete or a rename gives a later namesake the old access
// or takes it from the renamed one; what the lists do about it lives here.
// Names compare with letter case ignored, as the registry's keys do.
#pragma once

#include <string>

#include "lists/principals_changed.h"
#include "platform/win32.h"

// What follows a stored "Authorized User" that names no user or group.
inline constexpr const char* kUnknownPrincipal = "(no such user or group)";

// True when `name` is "Anyone", a user or a live group: a name a mapping's
// "Authorized User" can mean. Fast on large lists: each list's sorted index
// of names is asked.
bool knownPrincipal(const char* name);
// A stored name shown with `mark` after it, "(empty)" standing for no name.
std::string markedName(const char* name, const char* mark);
// `name` as a mapping's "Authorized User" is shown: marked with
// kUnknownPrincipal when it is not knownPrincipal.
std::string principalShown(const char* name);

// Where a name stands in the other lists: the groups that list it among
// their members, and the mappings that name it as "Authorized User". Lists
// that did not load completely are not counted: they are not saved, so
// nothing in them could be changed.
struct References {
    long groups = 0;
    long mappings = 0;
};
References referencesTo(const char* name, bool asMember);

// The user or group `name` is being deleted (`to` null) or renamed to `to`,
// and `r` says who names it. When nothing does, nothing is asked and the
// answer is IDNO. Otherwise a box owned by `owner` asks whether to update
// them: IDYES (take a deleted user out of the groups, or carry the new name
// into the groups and mappings), IDNO (leave them), or IDCANCEL (do not
// delete or rename). A delete that only mappings name is asked as OK or
// Cancel, since the mappings keep the name either way (nobody matches it,
// so access stays closed): OK comes back as IDNO.
int askAboutReferences(HWND owner, bool isUser, const char* name, const char* to, const References& r);

// An editor saves the user or group `old` (empty for a new one) as `name`:
// a rename asks as askAboutReferences does when others name `old`. IDNO
// when it is no rename.
int askRename(HWND owner, bool isUser, const std::string& old, const char* name);

// Takes the user `name` out of every group's members.
void dropFromGroups(const char* name);
// Carries a new name into the groups' members (for a user) and the mappings.
void carryName(const char* from, const char* to, bool asMember);
