// The user store: USERINFO in memory, the key "Users" in the registry.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32.h"
#include "settings/unknown_data.h"

struct UserEntry {
    char userName[31];
    char password[31];                 // plain text: the server reads it so
    std::unique_ptr<KEPTKEY> unknown;  // what its stored key holds besides "Password"; null for nearly all
};

// In table order; exactly atol(KELVADDATA.numberOfUsers) entries.
extern std::vector<std::unique_ptr<UserEntry>> USERINFO;

// Loads the key "Users". A failure shows the registry error message; what
// loaded completely stays, and the count is set to it. A count that is not
// a plain number loads nothing and leaves the list incomplete.
void GETUSERDATA();

// Replaces the key "Users" with the table, keeping what each entry's key
// held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHUSERDATA(HWND page);

// The list's key exists but was not read completely (its load stopped, or
// the loaders never ran): the page shows what loaded and changes nothing.
bool USERLISTINCOMPLETE();
// Marks the list incomplete when its key exists (the loaders did not run).
void USERSNOTLOADED();
// How many user subkeys the load found beyond the count: the server does
// not read them, and a save removes them.
long USERSURPLUS();

// The count as a number, and written back as text after a change.
long USERCOUNT();
void SETUSERCOUNT(long n);
