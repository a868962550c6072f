// What a list's save cannot merge, told to the administrator in the page's
// words, with the way to write this administrator's version instead.
#include <cstdlib>
#include <optional>
#include <string>

#include "lists/list_store.h"
#include "pages/merge_round.h"
#include "pages/page_protocol.h"

namespace {

const char* listWord(ListKind kind) {
    switch (kind) {
        case ListKind::mappings: return "Paths";
        case ListKind::users: return "Users";
        case ListKind::groups: return "Groups";
        case ListKind::mimeTypes: return "MIME";
    }
    return "";
}

std::string text(const KeptValue& v) {
    std::string s = v.data;
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

HKEY openPath(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

void writeValue(const std::string& entry, const std::string& value, const std::optional<KeptValue>& mine) {
    // An editor writes every value it keeps: mine always holds one it changed.
    HKEY key = mine ? openPath(entry) : nullptr;
    if (!key) return;
    RegSetValueExA(key, value.c_str(), 0, mine->type, reinterpret_cast<const BYTE*>(mine->data.data()),
                   static_cast<DWORD>(mine->data.size()));
    RegCloseKey(key);
}

void moveCount(HKEY list, const char* countName, long by) {
    char now[16] = {};
    DWORD size = sizeof now - 1;
    if (!by || RegQueryValueExA(list, countName, nullptr, nullptr, reinterpret_cast<LPBYTE>(now), &size)) return;
    const std::string n = std::to_string(std::atol(now) + by);
    RegSetValueExA(list, countName, 0, REG_SZ, reinterpret_cast<const BYTE*>(n.data()), static_cast<DWORD>(n.size()));
}

// Mine in place of theirs: `drop` deleted, `mine` written anew, the count moved by `by`.
void writeEntry(const std::string& list, const char* countName, const std::string& drop,
                const std::optional<KeptKey>& mine, long by) {
    HKEY key = openPath(list);
    if (!key) return;
    if (!drop.empty()) RegDeleteKeyA(key, drop.c_str());
    if (mine) {
        RegDeleteKeyA(key, mine->name.c_str());
        HKEY entry;
        if (RegCreateKeyExA(key, mine->name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &entry, nullptr) == ERROR_SUCCESS) {
            writeKey(entry, *mine);
            RegCloseKey(entry);
        }
    }
    moveCount(key, countName, by);
    RegCloseKey(key);
}

}  // namespace

std::string ListStore::shown(const KeptValue* value) const {
    if (!value) return "(deleted)";
    return secret(value->name) ? "********" : text(*value);
}

// "password ********, members alice bob": what an entry holds, as the page names it.
std::string ListStore::shown(const KeptKey* entry) const {
    if (!entry) return "(deleted)";
    std::string s;
    for (const KeptValue& v : entry->values) s += (s.empty() ? "" : ", ") + valueWord(v.name) + " " + shown(&v);
    for (const KeptKey& k : entry->subkeys) {
        s += (s.empty() ? "" : ", ") + valueWord(k.name);
        for (const KeptKey& m : k.subkeys) s += " " + m.name;
    }
    return s;
}

void ListStore::noteClashes(const KeptKey& entry, const std::vector<ValueClash>& clashes) {
    if (inQueryRound()) return;  // a review writes nothing and asks nothing
    const std::string key = path() + "\\" + entry.name;
    for (const ValueClash& c : clashes) {
        const std::optional<KeptValue> mine = c.mine;
        const std::string value = c.value;
        noteConflict({std::string(listWord(list_.kind)) + ": " + entry.name + " " + valueWord(c.value),
                      shown(c.mine ? &*c.mine : nullptr), shown(c.theirs ? &*c.theirs : nullptr), key, c.value,
                      [key, value, mine] { writeValue(key, value, mine); }});
    }
}

void ListStore::noteEntry(const std::string& name, const KeptKey* mine, const KeptKey* theirs, long count,
                          const std::string& drop) {
    if (inQueryRound()) return;
    const std::string list = path();
    const char* countName = list_.countName;
    const std::optional<KeptKey> kept = mine ? std::optional<KeptKey>(*mine) : std::nullopt;
    noteConflict({std::string(listWord(list_.kind)) + ": " + name, shown(mine), shown(theirs), list + "\\" + name, "",
                  [list, countName, drop, kept, count] { writeEntry(list, countName, drop, kept, count); }});
}
