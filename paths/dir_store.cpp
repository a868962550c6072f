#include "paths/dir_store.h"

#include <cstring>

#include "lists/same_name.h"
#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<DirEntry>> DIRINFO;

namespace {

// The five values of a mapping, in the order a save writes them. The flag
// reads both of its bytes and keeps the first.
const EntryText<DirEntry> kTexts[] = {
    {"Local Directory", 200, ENTRYFIELD(DirEntry, localDirectory)},
    {"Authorized User", 30, ENTRYFIELD(DirEntry, authorizedUser)},
    {"Allow Directory Listings", 2, ENTRYFIELD(DirEntry, allowListing)},
    {"Scripting", 9, ENTRYFIELD(DirEntry, scripting)},
    {"Authorized Location", 30, ENTRYFIELD(DirEntry, authorizedLocation)},
};

bool namesPrincipal(const DirEntry& d, const char* name) { return sameName(d.authorizedUser, name); }

bool carryPrincipal(DirEntry& d, const char* from, const char* to) {
    if (!sameName(d.authorizedUser, from)) return false;
    std::memset(d.authorizedUser, 0, sizeof d.authorizedUser);
    std::strncpy(d.authorizedUser, to, sizeof d.authorizedUser - 1);
    return true;
}

// A mapping names its "Authorized User", and keeps the name of one deleted:
// nobody matches it, so its directory stays closed.
const PrincipalRefs<DirEntry> kAuthorized = {namesPrincipal, carryPrincipal};

const EntryDesc<DirEntry> kEntry = {
    .name = [](DirEntry& d) { return d.httpPath; },
    .nameCapacity = sizeof DirEntry::httpPath,
    .texts = kTexts,
    .refs = &kAuthorized,
};

// The count is read with 5 digits, and HTTP paths of up to 49 characters.
EntryStore<DirEntry> store({"Directory Mappings", "Number of Directories", RECORDFIELD(numberOfDirectories), 5, 50,
                            ListKind::mappings},
                           kEntry, DIRINFO);

}  // namespace

ListStore& dirList() { return store; }

void GETPATHDATA() { store.load(); }

void FETCHPATHDATA(HWND) { store.save(); }
