// The four lists, each known by its kind. What looks across lists (a user
// may not take a group's name, a mapping names a user or a group, a rename
// is carried into the groups and the mappings) reaches another list through
// here, not through its folder: the lists' folders know nothing of each
// other.
#pragma once

class ListStore;

enum class ListKind { mappings, users, groups, mimeTypes };

// Users and groups are the server's principals: a mapping names one, and a
// group names users.
constexpr bool holdsPrincipals(ListKind kind) { return kind == ListKind::users || kind == ListKind::groups; }

// A list's store enrolls as it is made; there is one store of each kind.
void enrollList(ListKind kind, ListStore& store);
// The store of the list of `kind`. A program that runs the pages links all
// four; asking for one that is not linked ends the program with a message.
ListStore& listOf(ListKind kind);
