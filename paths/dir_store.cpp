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
constexpr const char* MAPPINGSKEY = KELVAD_ROOT "\\Directory Mappings";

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

void write(HKEY key, const char* name, const char* text) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text)));
}

}  // namespace

long DIRCOUNT() { return COUNTOF(KELVADDATA.numberOfDirectories); }

void SETDIRCOUNT(long n) { SETCOUNT(KELVADDATA.numberOfDirectories, sizeof KELVADDATA.numberOfDirectories, n); }

bool PATHLISTINCOMPLETE() { return INCOMPLETE; }

void PATHSNOTLOADED() { INCOMPLETE = LISTKEYEXISTS(MAPPINGSKEY); }

void GETPATHDATA() {
    // A load starts from an empty table that is complete until it fails.
    DIRINFO.clear();
    INCOMPLETE = false;
    HKEY mappings = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MAPPINGSKEY, 0, KEY_ALL_ACCESS, &mappings) != ERROR_SUCCESS) {
        REGISTRYERROR();
        INCOMPLETE = LISTKEYEXISTS(MAPPINGSKEY);
        return;
    }
    DWORD size = 5;
    if (RegQueryValueExA(mappings, "Number of Directories", nullptr, nullptr,
                         reinterpret_cast<LPBYTE>(KELVADDATA.numberOfDirectories), &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfDirectories[0] = '\0';
        RegCloseKey(mappings);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    // Room for the entries an administrator adds next, without copying the table.
    DIRINFO.reserve(static_cast<size_t>(std::max(0L, DIRCOUNT())) + 50);
    for (long i = 0; i < DIRCOUNT(); ++i) {
        char name[50];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(mappings, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop(mappings);
        HKEY mapping;
        if (RegOpenKeyExA(mappings, name, 0, KEY_ALL_ACCESS, &mapping) != ERROR_SUCCESS) return stop(mappings);
        auto entry = std::make_unique<DirEntry>();
        std::memset(entry.get(), 0, sizeof(DirEntry));
        for (const Field& f : READS) {
            DWORD limit = f.limit;
            if (RegQueryValueExA(mapping, f.value, nullptr, nullptr, reinterpret_cast<LPBYTE>(f.of(*entry)), &limit) !=
                ERROR_SUCCESS) {
                RegCloseKey(mapping);
                return stop(mappings);
            }
        }
        RegCloseKey(mapping);
        // Two characters stored without a terminator: the first is kept.
        entry->allowListing[1] = '\0';
        std::strncpy(entry->httpPath, name, sizeof entry->httpPath - 1);
        DIRINFO.push_back(std::move(entry));
    }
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
    write(mappings, "Number of Directories", KELVADDATA.numberOfDirectories);
    for (long i = 0; i < DIRCOUNT() && i < static_cast<long>(DIRINFO.size()); ++i) {
        const DirEntry& d = *DIRINFO[static_cast<size_t>(i)];
        HKEY mapping;
        if (RegCreateKeyExA(mappings, d.httpPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &mapping, nullptr) != ERROR_SUCCESS)
            continue;
        write(mapping, "Local Directory", d.localDirectory);
        write(mapping, "Authorized User", d.authorizedUser);
        write(mapping, "Allow Directory Listings", d.allowListing);
        write(mapping, "Scripting", d.scripting);
        write(mapping, "Authorized Location", d.authorizedLocation);
        RegCloseKey(mapping);
    }
    RegCloseKey(mappings);
}
