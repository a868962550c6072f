// The directory mapping store: DIRINFO in memory, the key "Directory
// Mappings" in the registry. The HTTP server reads the same key.
#pragma once

#include <memory>
#include <vector>

#include "lists/list_store.h"
#include "platform/win32.h"

struct DirEntry {
    char httpPath[51];  // also the name of its subkey
    char localDirectory[201];
    char allowListing[2];              // "1" or "0"
    char scripting[11];                // "CGI" or "None"
    char authorizedUser[31];           // "Anyone", a user or a group
    char authorizedLocation[31];       // "Anywhere" or "Class A Subnet" ... "Class D Subnet"
    std::unique_ptr<KeptKey> unknown;  // what its stored key holds besides the five values; mostly null
};

// In table order; exactly atol(KELVADDATA.numberOfDirectories) entries.
extern std::vector<std::unique_ptr<DirEntry>> DIRINFO;

// The list's store (lists/list_store.h): its count, whether it loaded
// completely, the entries stored beyond the count, and the table as the
// list pages see it.
ListStore& dirList();

// Loads "Directory Mappings"; a failure, or a count that is not a plain
// number, shows the registry error message and leaves the list incomplete.
void GETPATHDATA();
// Replaces "Directory Mappings" with the table, keeping what each entry's
// key held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHPATHDATA(HWND page);
