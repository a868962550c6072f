// A large tree for the reliability tests and the benchmarks: the settings of
// a fresh install and four lists of chosen sizes, written straight through
// the registry functions in one batch (an import of the same text as .reg
// would take far longer).
#pragma once

struct TreeSize {
    int users = 0, mime = 0, mappings = 0, groups = 0, members = 0;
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
bool writeLargeTree(const TreeSize& size);
