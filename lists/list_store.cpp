#include "lists/list_store.h"

#include <algorithm>
#include <cstring>

#include "lists/list_key.h"
#include "lists/load_failure.h"
#include "lists/principals_changed.h"
#include "lists/same_name.h"
#include "pages/registry_error.h"

std::string ListStore::path() const { return std::string(KELVAD_ROOT "\\") + list_.key; }

long ListStore::count() const { return countOf(list_.count); }

void ListStore::setCount(long n) { writeCount(list_.count, list_.countCapacity, n); }

long ListStore::liveRecords() const {
    long live = 0;
    for (size_t i = 0, n = records(); i < n; ++i) live += liveAt(i);
    return live;
}

std::string ListStore::keyName() const { return std::string("\\") + list_.key; }

// The load stopped at what `what` says: what loaded completely stays, and
// the live records are counted.
void ListStore::stop(HKEY key, const std::string& what) {
    if (key) RegCloseKey(key);
    showRegistryError(what);
    incomplete_ = listKeyExists(path().c_str());
    setCount(liveRecords());
}

// No key to load: the list starts empty and may be edited, and a save
// creates the key with a count the next load can read.
void ListStore::noKey() {
    incomplete_ = listKeyExists(path().c_str());
    if (!incomplete_) setCount(0);
}

void ListStore::notLoaded() {
    clear();
    forgetChanges();
    noKey();
    names_.clear();
}

void ListStore::load() {
    read();
    // What loaded, whole or not: the page shows it.
    names_.clear();
    for (size_t i = 0, n = records(); i < n; ++i)
        if (liveAt(i)) names_.push(i);
    names_.order();
}

void ListStore::read() {
    // A load starts from an empty table that is complete until it fails.
    clear();
    forgetChanges();
    if (holdsPrincipals(list_.kind)) principalsChanged();
    incomplete_ = false;
    surplus_ = 0;
    unknown_.reset();
    HKEY key = nullptr;
    // Read access only: a hive this user may only read is shown all the same.
    if (LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path().c_str(), 0, KEY_READ, &key)) {
        showRegistryError(keyFailure(keyName().c_str(), opened), opened);
        noKey();
        return;
    }
    DWORD size = list_.digits;
    if (LONG read =
            RegQueryValueExA(key, list_.countName, nullptr, nullptr, reinterpret_cast<LPBYTE>(list_.count), &size)) {
        list_.count[0] = '\0';
        showRegistryError(valueFailure(key, keyName().c_str(), list_.countName, read, list_.digits));
        RegCloseKey(key);
        incomplete_ = true;
        return;
    }
    if (!validCount(list_.count)) return stop(key, countFailure(key, keyName().c_str(), list_.countName));
    // Room for the entries an administrator adds next, without copying the table.
    reserve(static_cast<size_t>(count()) + 50);
    char name[64];
    const DWORD nameLimit = std::min<DWORD>(list_.nameLimit, sizeof name);
    for (long i = 0, n = count(); i < n; ++i) {
        DWORD length = nameLimit;
        const auto at = static_cast<DWORD>(i);
        if (LONG listed = RegEnumKeyExA(key, at, name, &length, nullptr, nullptr, nullptr, nullptr))
            return stop(key, entryListFailure(key, keyName(), at, listed, nameLimit, list_.countName));
        const std::string entryName = keyName() + "\\" + name;
        HKEY entry;
        if (LONG opened = RegOpenKeyExA(key, name, 0, KEY_READ, &entry))
            return stop(key, keyFailure(entryName.c_str(), opened));
        std::string what;
        LONG read = readEntry(entry, name, entryName, what);
        RegCloseKey(entry);
        if (read != ERROR_SUCCESS) return stop(key, what);
    }
    const char* const countName[] = {list_.countName};
    if (LONG read = readUnknown(key, countName, {}, true, unknown_)) return stop(key, unreadable(keyName(), read));
    surplus_ = std::max(0L, subkeyCount(key) - count());
    noteStrays(key);
    RegCloseKey(key);
    // A stored record that loads dead (a group named as the deleted-group
    // marker) is passed over and left out of the save: the count is of live
    // records only, or the saved count would be more than the entries written.
    if (long dead = static_cast<long>(records()) - liveRecords()) setCount(count() - dead);
}

void ListStore::rewrite() {
    if (incomplete_) return;  // what could not be read is not replaced by less
    HKEY root;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return;
    RegDeleteKeyA(root, list_.key);
    HKEY key;
    LONG made =
        RegCreateKeyExA(root, list_.key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(root);
    if (made != ERROR_SUCCESS) return;
    const NamedText countValue[] = {{list_.countName, list_.count}};
    writeKept(key, unknown_.get(), countValue);
    // As many live records as the count says, in table order.
    const long most = count();
    long written = 0;
    for (size_t i = 0, n = records(); i < n && written < most; ++i) {
        if (!liveAt(i)) continue;
        ++written;
        HKEY entry;
        if (RegCreateKeyExA(key, nameAt(i), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &entry,
                            nullptr) != ERROR_SUCCESS)
            continue;
        writeKey(entry, stored(i));
        RegCloseKey(entry);
    }
    RegCloseKey(key);
}

// The first change of a record since the base keeps the base.
void ListStore::changing(size_t i) {
    if (!changed_.count(i)) changed_.emplace(i, std::make_unique<KeptKey>(stored(i)));
}

void ListStore::changedAtLoad(size_t i, const KeptKey& stored) { changed_[i] = std::make_unique<KeptKey>(stored); }

size_t ListStore::append() {
    const size_t i = newRecord();
    changed_[i] = nullptr;
    return i;
}

bool ListStore::carryPrincipal(size_t i, const char* from, const char* to) {
    if (!namesPrincipal(i, from)) return false;
    changing(i);
    return carryIn(i, from, to);
}

bool ListStore::dropPrincipal(size_t i, const char* name) {
    if (!dropsPrincipals() || !namesPrincipal(i, name)) return false;
    changing(i);
    return dropIn(i, name);
}

void ListStore::forgetChanges() {
    changed_.clear();
    gone_.clear();
    strays_.clear();
}

// A base of a record taken out of the table moves to gone_ (none for one
// added since), and the records after it move up one.
void ListStore::remove(size_t i) {
    changing(i);
    if (size_t k = names_.place(i); k != NameIndex::kNone) names_.eraseAt(k);
    if (erase(i)) {
        names_.erased(i);
        auto at = changed_.find(i);
        if (at->second) gone_.push_back(std::move(*at->second));
        std::map<size_t, std::unique_ptr<KeptKey>> moved;
        for (auto& [r, base] : changed_)
            if (r != i) moved.emplace(r > i ? r - 1 : r, std::move(base));
        changed_ = std::move(moved);
    }
    setCount(count() - 1);
    if (holdsPrincipals(list_.kind)) principalsChanged();
}
// Both look among the names equal to `name` alone, found by halving.
long ListStore::find(const char* name) const {
    long first = -1;
    for (size_t k = names_.lowerBound(name); k < names_.size() && sameName(names_.nameAt(k), name); ++k) {
        const long i = static_cast<long>(names_.recordAt(k));
        if (std::strcmp(names_.nameAt(k), name) == 0 && (first < 0 || i < first)) first = i;
    }
    return first;
}

bool ListStore::named(const char* name, long except) const {
    for (size_t k = names_.lowerBound(name); k < names_.size() && sameName(names_.nameAt(k), name); ++k)
        if (static_cast<long>(names_.recordAt(k)) != except) return true;
    return false;
}
