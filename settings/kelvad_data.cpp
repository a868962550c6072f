// KELVADDATA and its loader.

#include "settings/kelvad_data.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "pages/page_protocol.h"
#include "pages/registry_error.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

KelvadDataRecord KELVADDATA;  // zero-filled: every field starts as empty text

namespace {

// A setting as the loader reads it: a row of a page's table, with the field
// it reads into.
struct Setting {
    const char* key;
    const char* value;
    DWORD limit;
    char* field;
    bool flag;  // a one-character flag field of capacity 2
};

Setting settingOf(const PageField& f) {
    return {f.key, f.name, f.limit, f.readInto ? f.readInto : f.field, f.kind == FieldKind::flag};
}

// The settings in loading order, from the pages' tables: the old
// "Processes" (the Processes page's first row, replaced by "Initial
// Processes") is read right after the port.
const std::vector<Setting>& settingsInLoadOrder() {
    static const std::vector<Setting> settings = [] {
        std::vector<Setting> out;
        for (std::span<const PageField> rows : {kHttpFields.first(2), kProcessesFields.first(1), kHttpFields.subspan(2),
                                                kCgiFields, kProcessesFields.subspan(1), kLoggingFields})
            for (const PageField& f : rows) out.push_back(settingOf(f));
        return out;
    }();
    return settings;
}

// What the page shows for each field as the load left it: its text, or for
// a flag the state its box takes ("1" or "0"). The user changed a field when
// its text is no longer this: a save tells so what is the user's.
std::map<const char*, std::string> shownTexts;
// What each field held when last loaded or saved: a save writes only the
// fields that no longer hold it.
std::map<const char*, std::string> baseTexts;
// Fields whose stored value exists but was not read.
std::set<const char*> unreadFields;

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
    for (const Setting& s : settingsInLoadOrder()) shownTexts[s.field] = shownText(s);
    baseTexts = shownTexts;
}

// After a load stopped at setting `at`: every stored setting from there on
// was not read, and a save must leave it alone unless the user changes it.
void noteUnread(size_t at) {
    const std::vector<Setting>& settings = settingsInLoadOrder();
    for (size_t i = at; i < settings.size(); ++i)
        if (storedValueExists(settings[i])) unreadFields.insert(settings[i].field);
}

// The load stopped at setting `at`: the message, saying what failed, and
// nothing after it is read.
bool stopLoading(size_t at, const std::string& what, LONG error = ERROR_SUCCESS) {
    showRegistryError(what, error);
    noteShown();
    noteUnread(at);
    return false;
}

}  // namespace

bool loadSettings() {
    // What a load before this one showed or could not read is its own affair.
    shownTexts.clear();
    unreadFields.clear();
    HKEY key = nullptr;
    const char* open = nullptr;
    const std::vector<Setting>& settings = settingsInLoadOrder();
    for (size_t i = 0; i < settings.size(); ++i) {
        const Setting& s = settings[i];
        if (!open || std::strcmp(open, s.key) != 0) {
            if (key) RegCloseKey(key);
            key = nullptr;
            open = s.key;
            // Every key by its full path, for reading only: a hive this user
            // may only read is shown all the same, and a save opens its own.
            LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, fullPath(s.key).c_str(), 0, KEY_READ, &key);
            if (opened != ERROR_SUCCESS) return stopLoading(i, keyFailure(s.key, opened), opened);
        }
        DWORD size = s.limit;
        DWORD type = 0;
        LONG read = RegQueryValueExA(key, s.value, nullptr, &type, reinterpret_cast<LPBYTE>(s.field), &size);
        if (read != ERROR_SUCCESS) {
            s.field[0] = '\0';  // a value too long leaves nothing of it
            std::string what = valueFailure(key, s.key, s.value, read, s.limit);
            RegCloseKey(key);
            return stopLoading(i, what);
        }
        // A flag stored as two characters without a terminator keeps its
        // first: the field always holds terminated text.
        if (s.flag) s.field[1] = '\0';
    }
    if (key) RegCloseKey(key);
    noteShown();
    return true;
}

bool unreadSetting(const char* field) { return unreadFields.count(field) != 0; }

bool settingChanged(const char* field) {
    auto shown = shownTexts.find(field);
    return shown == shownTexts.end() || shown->second != field;
}

void saveSetting(HKEY key, const char* name, const char* field) {
    auto unread = unreadFields.find(field);
    if (unread != unreadFields.end()) {
        if (!settingChanged(field)) return;  // never read, never changed: what is stored stays
        if (!inQueryRound()) unreadFields.erase(unread);
    }
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(field), static_cast<DWORD>(std::strlen(field)));
}

const std::string& settingBase(const char* field) { return baseTexts[field]; }

void noteSettingsSaved() {
    for (const Setting& s : settingsInLoadOrder()) baseTexts[s.field] = shownText(s);
}

void rereadSetting(const PageField& row) {
    const Setting s = settingOf(row);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fullPath(s.key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::string read(s.limit + 1, '\0');
    DWORD size = s.limit;
    LONG e = RegQueryValueExA(key, s.value, nullptr, nullptr, reinterpret_cast<LPBYTE>(read.data()), &size);
    RegCloseKey(key);
    if (e != ERROR_SUCCESS) return;
    if (s.flag) read.resize(1);
    std::strncpy(s.field, read.c_str(), s.limit);
    s.field[s.flag ? 1 : s.limit] = '\0';
}
