// A large tree for the reliability tests and the benchmarks: the settings of
// a fresh install and four lists of chosen sizes, written straight through
// the registry functions in one batch (an import of the same text as .reg
// would take far longer).
#pragma once

struct TreeSize {
    int users = 0, mime = 0, mappings = 0, groups = 0, members = 0;
    // Names and values as on a server whose tree grew over years (below).
    bool realistic = false;
};

// Writes the default tree of a fresh install and the four lists of these
// sizes below the root key, in one registry batch; returns false on failure.
//
// Whatever was below the root key goes first. The settings are those of
// resources/default.reg; the four list keys hold exactly the lists asked for
// (none of the default's entries), each in the form its loader reads and its
// save step writes, so that an OK that changes nothing exports the same tree:
//   users     user0000001 ..       with the passwords pw0000001 ..
//   MIME      a .. z, aa .. zz, aaa .. zzz, aaaa ..  (1 to 4 lower-case letters)
//             with descriptions type/x-<extension>
//   mappings  /dir0000001 ..       served from /srv/www/dir0000001 .., the
//             scripting, listing, user and location varying with the number
//   groups    group00001 ..        each with `members` members (at most
//             `users`), taken in turn from the users
//
// A realistic tree has the same counts and values of the same forms, but
// names and choices drawn from a seeded generator, the same every time:
//   users     nils.clark109: a first and a last name and a number
//   MIME      1 to 4 random letters (letters and digits past 475,254 of
//             them), a few in capitals; unique in any letter case
//   mappings  /projects/alpha/docs12: 1 to 4 levels; the Authorized User
//             Anyone, an existing user or an existing group
//   groups    staff-team42, a few capitalised (no user's name: theirs have a
//             dot), each with 1 to `members` distinct existing users
// and the entries of the four lists are written in turn (a user, a group,
// a mapping, a MIME type, again), each list in no order of its names. The
// batch gives its keys ids in the order of the tree, so once it is
// committed the rows are renumbered with SQLite as writing the entries one
// by one in that turn would have left them: the keys' row ids of a list
// are neither together nor in the order of their names, as in a tree that
// grew entry by entry. The hive is closed (closeHive()) for that.
bool writeLargeTree(const TreeSize& size);
