#include "paths/dir_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/kelvad_data.h"
#include "settings/list_key.h"

std::vector<std::unique_ptr<DirEntry>> DIRINFO;

namespace {

bool INCOMPLETE;
long SURPLUS;
std::unique_ptr<KEPTKEY> LISTUNKNOWN;  // values of "Directory Mappings" besides its count
constexpr const char* MAPPINGSKEY = KELVAD_ROOT "\\Directory Mappings";
constexpr const char* COUNTNAME = "Number of Directories";

void stop(HKEY key) {
    if (key) RegCloseKey(key);
    REGISTRYERROR();
    INCOMPLETE = LISTKEYEXISTS(MAPPINGSKEY);
    SETDIRCOUNT(static_cast<long>(DIRINFO.size()));
}

struct Field {
    const char* value;
    DWORD limit;
    char* (*of)(DirEntry&);
};

// The five values of a mapping in the order the loader reads them.
const Field READS[] = {
    {"Local Directory", 200, [](DirEntry& d) { return d.localDirectory; }},
    {"Allow Directory Listings", 2, [](DirEntry& d) { return d.allowListing; }},
    {"Scripting", 9, [](DirEntry& d) { return d.scripting; }},
    {"Authorized User", 30, [](DirEntry& d) { return d.authorizedUser; }},
    {"Authorized Location", 30, [](DirEntry& d) { return d.authorizedLocation; }},
};

// No key to load: the list starts empty and may be edited, and a save
// creates the key with a count the next load can read.
void noKey() {
    INCOMPLETE = LISTKEYEXISTS(MAPPINGSKEY);
    if (!INCOMPLETE) SETDIRCOUNT(0);
}

}  // namespace

long DIRCOUNT() { return COUNTOF(KELVADDATA.numberOfDirectories); }

void SETDIRCOUNT(long n) { SETCOUNT(KELVADDATA.numberOfDirectories, sizeof KELVADDATA.numberOfDirectories, n); }

bool PATHLISTINCOMPLETE() { return INCOMPLETE; }

void PATHSNOTLOADED() { noKey(); }

long PATHSURPLUS() { return SURPLUS; }

void GETPATHDATA() {
    // A load starts from an empty table that is complete until it fails.
    DIRINFO.clear();
    INCOMPLETE = false;
    SURPLUS = 0;
    LISTUNKNOWN.reset();
    HKEY mappings = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MAPPINGSKEY, 0, KEY_ALL_ACCESS, &mappings) != ERROR_SUCCESS) {
        REGISTRYERROR();
        noKey();
        return;
    }
    DWORD size = 5;
    if (RegQueryValueExA(mappings, COUNTNAME, nullptr, nullptr,
                         reinterpret_cast<LPBYTE>(KELVADDATA.numberOfDirectories), &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfDirectories[0] = '\0';
        RegCloseKey(mappings);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    if (!COUNTVALID(KELVADDATA.numberOfDirectories)) return stop(mappings);
    // Room for the entries an administrator adds next, without copying the table.
    DIRINFO.reserve(static_cast<size_t>(DIRCOUNT()) + 50);
    for (long i = 0; i < DIRCOUNT(); ++i) {
        char name[50];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(mappings, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop(mappings);
        HKEY mapping;
        if (RegOpenKeyExA(mappings, name, 0, KEY_ALL_ACCESS, &mapping) != ERROR_SUCCESS) return stop(mappings);
        auto entry = std::make_unique<DirEntry>();
        for (const Field& f : READS) {
            DWORD limit = f.limit;
            if (RegQueryValueExA(mapping, f.value, nullptr, nullptr, reinterpret_cast<LPBYTE>(f.of(*entry)), &limit) !=
                ERROR_SUCCESS) {
                RegCloseKey(mapping);
                return stop(mappings);
            }
        }
        LONG kept = READUNKNOWN(
            mapping,
            {"Local Directory", "Allow Directory Listings", "Scripting", "Authorized User", "Authorized Location"}, {},
            false, entry->unknown);
        RegCloseKey(mapping);
        if (kept != ERROR_SUCCESS) return stop(mappings);
        // Two characters stored without a terminator: the first is kept.
        entry->allowListing[1] = '\0';
        std::strncpy(entry->httpPath, name, sizeof entry->httpPath - 1);
        DIRINFO.push_back(std::move(entry));
    }
    if (READUNKNOWN(mappings, {COUNTNAME}, {}, true, LISTUNKNOWN) != ERROR_SUCCESS) return stop(mappings);
    SURPLUS = std::max(0L, SUBKEYCOUNT(mappings) - DIRCOUNT());
    RegCloseKey(mappings);
}

void FETCHPATHDATA(HWND) {
    if (INCOMPLETE) return;  // what could not be read is not replaced by less
    HKEY root;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return;
    RegDeleteKeyA(root, "Directory Mappings");
    HKEY mappings;
    LONG made = RegCreateKeyExA(root, "Directory Mappings", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &mappings, nullptr);
    RegCloseKey(root);
    if (made != ERROR_SUCCESS) return;
    WRITEKEPT(mappings, LISTUNKNOWN.get(), {{COUNTNAME, KELVADDATA.numberOfDirectories}});
    for (long i = 0; i < DIRCOUNT() && i < static_cast<long>(DIRINFO.size()); ++i) {
        const DirEntry& d = *DIRINFO[static_cast<size_t>(i)];
        HKEY mapping;
        if (RegCreateKeyExA(mappings, d.httpPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &mapping, nullptr) != ERROR_SUCCESS)
            continue;
        WRITEKEPT(mapping, d.unknown.get(),
                  {{"Local Directory", d.localDirectory},
                   {"Authorized User", d.authorizedUser},
                   {"Allow Directory Listings", d.allowListing},
                   {"Scripting", d.scripting},
                   {"Authorized Location", d.authorizedLocation}});
        RegCloseKey(mapping);
    }
    RegCloseKey(mappings);
}
