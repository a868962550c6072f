// The directory mapping store: DIRINFO in memory, the key "Directory
// Mappings" in the registry. The HTTP server reads the same key.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32.h"

struct DirEntry {
    char httpPath[51];           // also the name of its subkey
    char localDirectory[201];
    char allowListing[2];        // "1" or "0"
    char scripting[11];          // "CGI" or "None"
    char authorizedUser[31];     // "Anyone", a user or a group
    char authorizedLocation[31]; // "Anywhere" or "Class A Subnet" ... "Class D Subnet"
};

// In table order; exactly atol(KELVADDATA.numberOfDirectories) entries.
extern std::vector<std::unique_ptr<DirEntry>> DIRINFO;

void GETPATHDATA();
// Replaces "Directory Mappings" with the table, unless the list did not
// load completely: then the key stays exactly as stored.
void FETCHPATHDATA(HWND page);

bool PATHLISTINCOMPLETE();
void PATHSNOTLOADED();

long DIRCOUNT();
void SETDIRCOUNT(long n);
