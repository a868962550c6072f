// The user store: USERINFO in memory, the key "Users" in the registry.
#pragma once

#include <memory>
#include <vector>

#include "lists/list_store.h"
#include "platform/win32.h"

struct UserEntry {
    char userName[31];
    char password[31];                 // plain text: the server reads it so
    std::unique_ptr<KeptKey> unknown;  // what its stored key holds besides "Password"; null for nearly all
};

// In table order; exactly atol(KELVADDATA.numberOfUsers) entries.
extern std::vector<std::unique_ptr<UserEntry>> USERINFO;

// The list's store (lists/list_store.h): its count, whether it loaded
// completely, the entries stored beyond the count, and the table as the
// list pages see it.
ListStore& userList();

// Loads the key "Users". A failure shows the registry error message; what
// loaded completely stays, and the count is set to it. A count that is not
// a plain number loads nothing and leaves the list incomplete.
void GETUSERDATA();

// Replaces the key "Users" with the table, keeping what each entry's key
// held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHUSERDATA(HWND page);
