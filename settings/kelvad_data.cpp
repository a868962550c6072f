// KELVADDATA and its loader.

#include "settings/kelvad_data.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "shell/shell.h"

KELVADDATA_RECORD KELVADDATA;  // zero-filled: every field starts as empty text

namespace {

// The settings in loading order: key below the root, value, read limit, field.
struct Setting {
    const char* key;
    const char* value;
    DWORD limit;
    char* field;
    bool flag;  // a one-character flag field of capacity 2
};

const Setting SETTINGS[] = {
    {"", "DNS Entry", 150, KELVADDATA.dnsEntry, false},
    {"\\HTTPd", "Port", 5, KELVADDATA.port, false},
    {"\\HTTPd", "Processes", 5, KELVADDATA.initialProcesses, false},  // replaced by "Initial Processes"
    {"\\HTTPd", "Index File Name", 20, KELVADDATA.indexFileName, false},
    {"\\HTTPd", "Error Path", 200, KELVADDATA.errorPath, false},
    {"\\HTTPd", "CGI Pipes", 200, KELVADDATA.cgiPipes, false},
    {"\\HTTPd", "Initial Processes", 5, KELVADDATA.initialProcesses, false},
    {"\\HTTPd", "Max Processes", 5, KELVADDATA.maxProcesses, false},
    {"\\HTTPd", "Free Processes", 5, KELVADDATA.freeProcesses, false},
    {"\\HTTPd", "Process Time-To-Live", 5, KELVADDATA.processTimeToLive, false},
    {"\\HTTPd", "Time-To-Live Checking", 5, KELVADDATA.timeToLiveChecking, false},
    {"\\Logs", "Log Path", 200, KELVADDATA.logPath, false},
    {"\\Logs\\HTTPd Common", "Enabled", 2, KELVADDATA.commonEnabled, true},
    {"\\Logs\\HTTPd Common", "File Name", 200, KELVADDATA.commonFileName, false},
    {"\\Logs\\HTTPd Common", "Reverse DNS Lookup", 2, KELVADDATA.reverseDnsLookup, true},
    {"\\Logs\\HTTPd Count", "Enabled", 2, KELVADDATA.countEnabled, true},
    {"\\Logs\\HTTPd Count", "File Name", 200, KELVADDATA.countFileName, false},
    {"\\Logs\\HTTPd Count", "Count Files", 2, KELVADDATA.countFiles, true},
    {"\\Logs\\HTTPd Count", "Count Connects", 2, KELVADDATA.countConnects, true},
    {"\\Logs\\HTTPd Count", "Count Kbytes", 2, KELVADDATA.countKbytes, true},
    {"\\Logs\\HTTPd Reference", "Enabled", 2, KELVADDATA.referenceEnabled, true},
    {"\\Logs\\HTTPd Reference", "File Name", 200, KELVADDATA.referenceFileName, false},
};
constexpr size_t SETTINGCOUNT = sizeof SETTINGS / sizeof SETTINGS[0];

// What the page shows for each field as the load left it: its text, or for
// a flag the state its box takes ("1" or "0"). The user changed a field when
// its text is no longer this: a save tells so what is the user's.
std::map<const char*, std::string> SHOWN;
// Fields whose stored value exists but was not read.
std::set<const char*> UNREAD;

std::string fullPath(const char* key) { return std::string(KELVAD_ROOT) + key; }

bool storedValueExists(const Setting& s) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fullPath(s.key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool exists = RegQueryValueExA(k, s.value, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
    RegCloseKey(k);
    return exists;
}

std::string shownText(const Setting& s) { return s.flag ? (std::atol(s.field) ? "1" : "0") : std::string(s.field); }

// At the end of a load, however far it got. A field may hold text read
// from another value ("Processes" is read into the field of "Initial
// Processes"): what counts is what the page shows.
void noteShown() {
    for (const Setting& s : SETTINGS) SHOWN[s.field] = shownText(s);
}

// After a load stopped at setting `at`: every stored setting from there on
// was not read, and a save must leave it alone unless the user changes it.
void noteUnread(size_t at) {
    for (size_t i = at; i < SETTINGCOUNT; ++i)
        if (storedValueExists(SETTINGS[i])) UNREAD.insert(SETTINGS[i].field);
}

// The load stopped at setting `at`: the message, and nothing after it is read.
bool stopLoading(size_t at) {
    REGISTRYERROR();
    noteShown();
    noteUnread(at);
    return false;
}

}  // namespace

void REGISTRYERROR() {
    // A hive this user may only read refuses the full access the loader asks
    // for: that is no damage, and the user is told so first.
    char hive[4096];
    if (RegIsHiveReadOnlyA(hive, sizeof hive)) {
        const std::string text =
            std::string("The configuration cannot be changed: you may read ") + hive + " but not write it.";
        MessageBoxA(HWNDMAIN, text.c_str(), "Registry Error", MB_ICONERROR);
    }
    MessageBoxA(HWNDMAIN, "Corrupted Registry - ReInstall Kelvad", "Registry Error", MB_ICONERROR);
}

bool GETSETTINGSDATA() {
    // What a load before this one showed or could not read is its own affair.
    SHOWN.clear();
    UNREAD.clear();
    HKEY key = nullptr;
    const char* open = nullptr;
    for (size_t i = 0; i < SETTINGCOUNT; ++i) {
        const Setting& s = SETTINGS[i];
        if (!open || std::strcmp(open, s.key) != 0) {
            if (key) RegCloseKey(key);
            key = nullptr;
            open = s.key;
            // Every key by its full path, with full access as the server's
            // tree is opened for editing.
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fullPath(s.key).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
                return stopLoading(i);
            }
        }
        DWORD size = s.limit;
        DWORD type = 0;
        if (RegQueryValueExA(key, s.value, nullptr, &type, reinterpret_cast<LPBYTE>(s.field), &size) != ERROR_SUCCESS) {
            s.field[0] = '\0';  // a value too long leaves nothing of it
            RegCloseKey(key);
            return stopLoading(i);
        }
        // A flag stored as two characters without a terminator keeps its
        // first: the field always holds terminated text.
        if (s.flag) s.field[1] = '\0';
    }
    if (key) RegCloseKey(key);
    noteShown();
    return true;
}

bool UNREADSETTING(const char* field) { return UNREAD.count(field) != 0; }

bool SETTINGCHANGED(const char* field) {
    auto shown = SHOWN.find(field);
    return shown == SHOWN.end() || shown->second != field;
}

void SAVESETTING(HKEY key, const char* name, const char* field) {
    auto unread = UNREAD.find(field);
    if (unread != UNREAD.end()) {
        if (!SETTINGCHANGED(field)) return;  // never read, never changed: what is stored stays
        UNREAD.erase(unread);
    }
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(field), static_cast<DWORD>(std::strlen(field)));
}
