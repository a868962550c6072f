// The merged save of a list store: only the records changed since the base,
// each merged with the hive's entry of that name as it is now, inside the
// round's batch, and the count moved by the entries this save adds and
// removes. What both sides changed differently is noted for the
// administrator and left as the hive holds it.
#include <cstdlib>
#include <optional>

#include "lists/list_key.h"
#include "lists/list_store.h"
#include "lists/same_name.h"
#include "pages/merge_round.h"
#include "pages/page_protocol.h"
#include "pages/registry_error.h"

namespace {

HKEY openPath(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

// The hive's entry `name` below the open list key now, or none.
std::optional<KeptKey> theirs(HKEY list, const std::string& name) {
    HKEY entry;
    if (RegOpenKeyExA(list, name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS) return std::nullopt;
    KeptKey out;
    out.name = name;
    LONG read = readKey(entry, out);
    RegCloseKey(entry);
    if (read != ERROR_SUCCESS) return std::nullopt;
    return out;
}

// As a rewrite writes an entry: its key deleted and made anew.
void put(HKEY list, const KeptKey& entry) {
    RegDeleteKeyA(list, entry.name.c_str());
    HKEY key;
    if (RegCreateKeyExA(list, entry.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    writeKey(key, entry);
    RegCloseKey(key);
}

// The same values by name in the same order, and the same subkeys: writing
// the values that differ in place leaves what a delete and rewrite would.
bool sameLayout(const KeptKey& a, const KeptKey& b) {
    if (a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].name != b.values[i].name) return false;
    for (size_t i = 0; i < a.subkeys.size(); ++i)
        if (!sameKey(a.subkeys[i], b.subkeys[i])) return false;
    return true;
}

// `merged` over `now`, the entry `list` holds: in place when the layout is
// the same (one value set, where a rewrite would make the key anew), else
// deleted and written anew.
void update(HKEY list, const KeptKey& merged, const KeptKey& now) {
    HKEY key;
    if (!sameLayout(merged, now) || RegOpenKeyExA(list, now.name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return put(list, merged);
    for (size_t i = 0; i < merged.values.size(); ++i) {
        const KeptValue& v = merged.values[i];
        if (!sameValue(v, now.values[i]))
            RegSetValueExA(key, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                           static_cast<DWORD>(v.data.size()));
    }
    RegCloseKey(key);
}

// The count the hive holds now; `fallback` when it holds none that reads.
long countNow(HKEY list, const char* countName, long fallback) {
    char text[16] = {};
    DWORD size = sizeof text - 1;
    if (RegQueryValueExA(list, countName, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS)
        return fallback;
    return validCount(text) ? std::atol(text) : fallback;
}

void setCountNow(HKEY list, const char* countName, long n) {
    const std::string text = std::to_string(n);
    RegSetValueExA(list, countName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                   static_cast<DWORD>(text.size()));
}

}  // namespace

struct ListStore::Tally {
    long added = 0, removed = 0;
};

// The load passed over entries beyond the count and entries stored dead:
// the first save removes them, as a rewrite would.
void ListStore::noteStrays(HKEY key) {
    for (size_t i = 0, n = records(); i < n; ++i)
        if (!liveAt(i)) strays_.push_back({nameAt(i), true});
    char name[REG_MAX_KEY_NAME * 4 + 1];
    for (long i = count(), n = count() + surplus_; i < n; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            strays_.push_back({std::string(name, length), false});
    }
}

void ListStore::saved() {
    forgetChanges();
    surplus_ = 0;
}

HKEY ListStore::openForSave(bool& made) {
    HKEY key = openPath(path());
    made = !key;
    if (key) return key;
    HKEY root = openPath(KELVAD_ROOT);
    if (!root) return nullptr;
    RegCreateKeyExA(root, list_.key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(root);
    return key;
}

void ListStore::save() {
    if (incomplete_ || (changed_.empty() && gone_.empty() && strays_.empty())) return;
    bool made;
    HKEY key = openForSave(made);
    if (!key) return;
    const long before = made ? 0 : countNow(key, list_.countName, count());
    Tally tally;
    // The deleted first: an entry added again under a deleted one's name follows its delete.
    for (const KeptKey& base : gone_) merge(key, &base, nullptr, tally);
    for (const auto& [i, base] : changed_) {
        std::optional<KeptKey> mine;
        if (liveAt(i)) mine = stored(i);
        merge(key, base.get(), mine ? &*mine : nullptr, tally);
    }
    dropStrays(key, tally);
    if (made || tally.added != tally.removed) setCountNow(key, list_.countName, before + tally.added - tally.removed);
    RegCloseKey(key);
}

void ListStore::dropStrays(HKEY key, Tally& tally) {
    for (const Stray& s : strays_) {
        HKEY entry;
        if (RegOpenKeyExA(key, s.name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
        RegCloseKey(entry);
        RegDeleteKeyA(key, s.name.c_str());
        tally.removed += s.counted;
    }
}

void ListStore::merge(HKEY key, const KeptKey* base, const KeptKey* mine, Tally& tally) {
    if (!base && mine) return mergeAdded(key, *mine, tally);
    if (base && !mine) return mergeDeleted(key, *base, tally);
    // Added and deleted again, or changed and changed back: nothing to write.
    if (!base || (base->name == mine->name && sameKey(*base, *mine))) return;
    mergeEdited(key, *base, *mine);
}

void ListStore::mergeAdded(HKEY key, const KeptKey& mine, Tally& tally) {
    const std::optional<KeptKey> now = theirs(key, mine.name);
    if (!now) {
        put(key, mine);
        ++tally.added;
    } else if (!sameKey(*now, mine)) {
        noteEntry(mine.name, &mine, &*now, 0, "");
    }
}

void ListStore::mergeDeleted(HKEY key, const KeptKey& base, Tally& tally) {
    const std::optional<KeptKey> now = theirs(key, base.name);
    if (!now) return;  // deleted on both sides
    if (!sameKey(*now, base)) return noteEntry(base.name, nullptr, &*now, -1, base.name);
    RegDeleteKeyA(key, base.name.c_str());
    ++tally.removed;
}

void ListStore::mergeEdited(HKEY key, const KeptKey& base, const KeptKey& mine) {
    const std::optional<KeptKey> now = theirs(key, base.name);
    if (!now) return noteEntry(mine.name, &mine, nullptr, 1, "");
    std::vector<ValueClash> clashes;
    const KeptKey merged = mergeEntry(base, mine, *now, setKey(), clashes);
    const bool renamed = !sameName(base.name.c_str(), mine.name.c_str());
    if (renamed)
        if (std::optional<KeptKey> taken = theirs(key, mine.name))
            return noteEntry(mine.name, &merged, &*taken, -1, base.name);
    if (!renamed && base.name == mine.name && sameKey(merged, *now)) return noteClashes(merged, clashes);
    if (base.name == mine.name) {
        update(key, merged, *now);
    } else {
        RegDeleteKeyA(key, base.name.c_str());
        put(key, merged);
    }
    noteClashes(merged, clashes);
}
