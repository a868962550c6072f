#include "paths/dir_store.h"

#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<DirEntry>> DIRINFO;

namespace {

// The five values of a mapping, in the order a save writes them. The flag
// reads both of its bytes and keeps the first.
const ENTRYTEXT<DirEntry> TEXTS[] = {
    {"Local Directory", 200, ENTRYFIELD(DirEntry, localDirectory)},
    {"Authorized User", 30, ENTRYFIELD(DirEntry, authorizedUser)},
    {"Allow Directory Listings", 2, ENTRYFIELD(DirEntry, allowListing)},
    {"Scripting", 9, ENTRYFIELD(DirEntry, scripting)},
    {"Authorized Location", 30, ENTRYFIELD(DirEntry, authorizedLocation)},
};

// The count is read with 5 digits, and HTTP paths of up to 49 characters.
ENTRYSTORE<DirEntry> STORE({"Directory Mappings", "Number of Directories", RECORDFIELD(numberOfDirectories), 5, 50,
                            false},
                           {ENTRYFIELD(DirEntry, httpPath), TEXTS}, DIRINFO);

}  // namespace

LISTSTORE& DIRLIST() { return STORE; }

void GETPATHDATA() { STORE.load(); }

void FETCHPATHDATA(HWND) { STORE.save(); }
