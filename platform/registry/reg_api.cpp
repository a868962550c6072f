// The Reg* functions of platform/win32.h and the extras of registry.h: handle
// checks, access rights, path rules and buffer conventions over the Store.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/registry/file_image.h"
#include "platform/registry/handle_table.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"
#include "platform/seams/store_hooks.h"
#include "platform/text/no_case.h"
#include "platform/text/utf8.h"

namespace platform::registry {

// round_listing.cpp: what the windows' watch on other programs' commits asks.
int64_t knownRound();
BOOL roundHeader(int64_t id, REGROUNDA* round);

namespace {

// The open batch's changes as the sheet's review takes them, each record
// pointing into the list read here, which lasts for the calls. A value the
// commit would only move is no change to review.
LONG handPendingChanges(REGCHANGEPROCA fn, LPVOID context) {
    std::vector<Change> changes;
    if (LONG e = pendingChanges(changes)) return e;
    foldMovedValues(changes);
    auto bytes = [](const std::string& s) { return s.empty() ? nullptr : reinterpret_cast<const BYTE*>(s.data()); };
    for (const Change& c : changes) {
        const bool key = c.kind == ChangeKind::keyAdded || c.kind == ChangeKind::keyDeleted;
        const REGCHANGEA r{static_cast<DWORD>(c.kind),
                           c.key.c_str(),
                           key ? nullptr : c.name.c_str(),
                           c.oldType,
                           bytes(c.oldData),
                           static_cast<DWORD>(c.oldData.size()),
                           c.newType,
                           bytes(c.newData),
                           static_cast<DWORD>(c.newData.size())};
        if (fn && !fn(&r, context)) break;
    }
    return ERROR_SUCCESS;
}

// The registry lends the windows what they ask of it (waiting for input,
// the sheet's batch, the text of a failure, the note of a lock, the
// journal's newest round) by filling
// their slots as the program starts.
const bool kHooksFilled = [] {
    seams::StoreHooks& h = seams::storeHooks();
    h.idle = idle;
    h.beginBatch = beginBatch;
    h.commitBatch = commitBatch;
    h.rollbackBatch = rollbackBatch;
    h.errorText = errorText;
    h.setWaitObserver = setWaitObserver;
    h.pendingChanges = handPendingChanges;
    h.inBatch = inBatch;
    h.latestRound = RegLatestRoundA;
    h.knownRound = knownRound;
    h.roundHeader = roundHeader;
    // Handles of keys made in a batch come to name what those keys now are.
    setHandleFixer([](const std::function<KeyId(KeyId)>& now) {
        forEachHandle([&](OpenKey& k) {
            k.id = now(k.id);
            k.everChecked = false;
            k.listed = false;
            k.valuesListed = false;
            k.ids.clear();
            k.names.clear();
            k.image.reset();
            k.where = Placed{};
        });
    });
    return true;
}();

constexpr REGSAM kDelete = 0x00010000, kWriteDac = 0x00040000, kWriteOwner = 0x00080000;
// Rights that need a hive we can write.
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// Characters of UTF-8 text, as the bytes that start one.
size_t charCount(std::string_view s) {
    // A two-byte character such as "é" adds 1, so the name limits below count characters while the
    // buffer sizes of the Reg* functions count bytes.
    size_t n = 0;
    for (char c : s) n += !text::isContinuationByte(c);
    return n;
}

// More than `most` characters; only a name of more bytes can be.
bool longerThan(std::string_view s, size_t most) { return s.size() > most && charCount(s) > most; }

// The levels of the path the current call names, kept from call to call:
// an editor's save opens a million keys, and none of them allocates.
std::vector<std::string_view>& pathLevels() {
    // One vector for each thread. Its views point into the caller's path string, and the next call
    // that splits a path on the same thread overwrites them, so nothing may keep them beyond the
    // current call.
    static thread_local std::vector<std::string_view> levels;
    return levels;
}

// Splits "a\b\c" into its levels. Null or "" is no level; one trailing
// backslash is tolerated; a leading or doubled one is a bad path.
LONG splitPath(LPCSTR sub, std::vector<std::string_view>& out) {
    out.clear();
    if (!sub || !*sub) return ERROR_SUCCESS;
    std::string_view p(sub);
    if (p.back() == '\\') p.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t end = p.find('\\', start);
        std::string_view part = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty()) return ERROR_BAD_PATHNAME;
        if (longerThan(part, REG_MAX_KEY_NAME)) return ERROR_INVALID_PARAMETER;
        out.push_back(part);
        if (end == std::string_view::npos) return ERROR_SUCCESS;
        start = end + 1;
    }
}

// The open key behind `h`, after making sure it still exists.
LONG resolve(HKEY h, OpenKey*& out) {
    Store& s = store();
    if (s.inBatch()) s.settle();  // each call resolves its handle once, first
    OpenKey* k = findHandle(h);
    if (!k) return ERROR_INVALID_HANDLE;
    if (k->id != kRootId) {
        if (!k->everChecked || !s.stamp().sameKeys(k->checked)) {
            bool alive = false;
            if (LONG e = s.exists(k->id, alive)) return e;
            if (!alive) return ERROR_KEY_DELETED;
            k->checked = s.stamp();
            k->everChecked = true;
        }
    }
    out = k;
    return ERROR_SUCCESS;
}

// A handle's listing, copied or in the file in memory, where the children
// lie one after another.
size_t childCount(const OpenKey& k) { return k.image ? k.count : k.names.size(); }
Placed childPlace(const OpenKey& k, size_t i) {
    return k.image ? Placed{k.first.image, k.first.at + static_cast<uint32_t>(i)} : Placed{};
}
std::string_view childName(const OpenKey& k, size_t i) {
    return k.image ? k.image->keyAt(childPlace(k, i).at).name : std::string_view(k.names[i]);
}
KeyId childId(const OpenKey& k, size_t i) { return k.image ? k.image->keyAt(childPlace(k, i).at).id : k.ids[i]; }

// The refreshed listing of `k`'s subkeys. The stamp is a fresh one: after
// a pause, another writer's commit must show in the next enumeration.
LONG listing(OpenKey* k) {
    Store& s = store();
    Stamp now;
    if (LONG e = s.freshStamp(now)) return e;
    if (k->listed && now.sameLists(k->listedAt)) return ERROR_SUCCESS;
    k->listed = false;
    k->image = s.imageOfChildren(k->id, &k->where, k->first, k->count);
    if (!k->image) {
        if (LONG e = s.children(k->id, k->names, &k->ids)) return e;
        // A long listing has the file read into memory, in the same state:
        // the listing is then taken from there, and the copies go.
        k->image = s.imageOfChildren(k->id, &k->where, k->first, k->count);
    }
    if (k->image) {
        std::vector<std::string>().swap(k->names);
        std::vector<KeyId>().swap(k->ids);
    }
    k->listed = true;
    k->listedAt = s.stamp();
    return ERROR_SUCCESS;
}

// The refreshed list of `k`'s values, in their order.
LONG valueListing(OpenKey* k) {
    Store& s = store();
    Stamp now;
    if (LONG e = s.freshStamp(now)) return e;
    // Values have their own mark, apart from the one for subkeys: a handle can be current for one
    // list and stale for the other.
    if (k->valuesListed && now.sameValues(k->valuesAt)) return ERROR_SUCCESS;
    k->valuesListed = false;
    // The values are copied into the handle, data included, so enumerating them by index does not
    // query the store again for each one.
    if (LONG e = s.values(k->id, k->values)) return e;
    k->valuesListed = true;
    k->valuesAt = s.stamp();
    return ERROR_SUCCESS;
}

// Walks existing levels below `from`; 2 when one is missing. The first level
// comes from the handle's listing when it is current, as it is while a
// loader enumerates and opens subkeys one by one. `where` is told where the
// key found lies in the file in memory, when that is known.
LONG walk(OpenKey* from, const std::vector<std::string_view>& names, KeyId& out, Placed& where) {
    KeyId at = from->id;
    where = from->where;
    size_t i = 0;
    bool current = false;
    if (!names.empty() && from->listed) {
        Stamp now;
        if (LONG e = store().freshStamp(now)) return e;
        current = now.sameLists(from->listedAt);
    }
    if (current) {
        const size_t n = childCount(*from), last = from->lastEnumerated;
        if (last < n && text::equalsNoCase(childName(*from, last), names[0])) {
            at = childId(*from, last);
            where = childPlace(*from, last);
            i = 1;
        } else {
            size_t lo = 0, hi = n;  // the first child not before names[0]
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (text::compareNoCase(childName(*from, mid), names[0]) < 0) lo = mid + 1;
                else hi = mid;
            }
            if (lo < n && text::equalsNoCase(childName(*from, lo), names[0])) {
                at = childId(*from, lo);
                where = childPlace(*from, lo);
                i = 1;
            }
        }
    }
    for (; i < names.size(); ++i) {
        if (LONG e = store().child(at, names[i], at, &where, &where)) return e;
    }
    out = at;
    return ERROR_SUCCESS;
}

HKEY newHandle(KeyId id, int depth, REGSAM access, Placed where = {}) {
    OpenKey* k;
    HKEY h = addHandle(k);
    if (!h) return nullptr;
    k->id = id;
    k->where = where;
    k->depth = depth;
    k->access = access;
    k->checked = store().stamp();
    k->everChecked = true;
    return h;
}

LONG checkValueName(LPCSTR name, std::string_view& out) {
    out = name ? std::string_view(name) : std::string_view();
    return longerThan(out, REG_MAX_VALUE_NAME) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

}  // namespace

void closeHive() {
    // Handles hold ids and stamps that belong to the store being closed, so the two are dropped
    // together.
    closeStore();
    clearHandles();
}

LONG listValues(HKEY key, std::vector<Value>& out) {
    // Emptied before the handle is checked, so a refused handle does not leave the caller with
    // results of an earlier call.
    out.clear();
    OpenKey* k;
    if (LONG e = resolve(key, k)) return e;
    if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    // Reads into the caller's vector and leaves the list kept in the handle for RegEnumValueA as
    // it was.
    return store().values(k->id, out);
}

LONG listSubkeys(HKEY key, std::vector<std::string>& out) {
    out.clear();
    OpenKey* k;
    if (LONG e = resolve(key, k)) return e;
    if (!(k->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    // Through the handle's listing, so that opening the subkeys next is free.
    if (LONG e = listing(k)) return e;
    const size_t n = childCount(*k);
    out.reserve(n);
    // Copies each name into a string of its own, so the result stays valid when the handle's
    // listing is refreshed or its image is let go.
    for (size_t i = 0; i < n; ++i) out.emplace_back(childName(*k, i));
    return ERROR_SUCCESS;
}

LONG deleteValue(HKEY key, LPCSTR name) {
    OpenKey* k;
    if (LONG e = resolve(key, k)) return e;
    if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string_view n;
    // A null name is accepted here and removes the default value.
    if (LONG e = checkValueName(name, n)) return e;
    return store().deleteValue(k->id, n);
}

LONG beginBatch() { return store().beginBatch(); }
LONG commitBatch() { return store().commitBatch(); }
void rollbackBatch() { store().rollbackBatch(); }
bool inBatch() { return store().inBatch(); }
LONG beginSnapshot() { return store().beginSnapshot(); }
void endSnapshot() { store().endSnapshot(); }
void idle() { store().idle(); }

}  // namespace platform::registry

using namespace platform::registry;

namespace {

LONG RegOpenKeyExAImpl(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenKey* parent;
    if (LONG e = resolve(hKey, parent)) return e;
    std::vector<std::string_view>& names = pathLevels();
    if (LONG e = splitPath(lpSubKey, names)) return e;
    // Asking to write a hive we may only read fails at once, found or not.
    if (samDesired & kWriteRights) {
        if (LONG e = store().writeAccess()) return e;
    }
    KeyId id;
    Placed where;
    if (LONG e = walk(parent, names, id, where)) return e;
    *phkResult = newHandle(id, parent->depth + static_cast<int>(names.size()), samDesired, where);
    return *phkResult ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegCreateKeyExAImpl(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                         const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenKey* parent;
    if (LONG e = resolve(hKey, parent)) return e;
    std::vector<std::string_view>& names = pathLevels();
    if (LONG e = splitPath(lpSubKey, names)) return e;
    int depth = parent->depth + static_cast<int>(names.size());
    // Tested before anything is written, so a path that goes too deep does not leave its upper
    // levels behind.
    if (depth > REG_MAX_DEPTH) return ERROR_BADKEY;
    // The right is needed for any named path, even one whose levels all exist. An empty path makes
    // nothing and only opens the key again.
    if (!names.empty() && !(parent->access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (samDesired & kWriteRights) {
        if (LONG e = store().writeAccess()) return e;
    }
    KeyId id;
    bool created = false;
    if (LONG e = store().createPath(parent->id, names, id, created)) return e;
    // `created` tells a new key from one that was already there; a caller that passes null does
    // not need the answer.
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = newHandle(id, depth, samDesired);
    return *phkResult ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegQueryValueExAImpl(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    OpenKey* k;
    if (LONG e = resolve(hKey, k)) return e;
    if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    std::string_view name;
    if (LONG e = checkValueName(lpValueName, name)) return e;
    DWORD type = REG_NONE;
    std::string_view data;
    if (LONG e = store().readValue(k->id, name, type, data, &k->where)) return e;
    if (lpType) *lpType = type;
    DWORD size = static_cast<DWORD>(data.size());
    if (!lpData) {
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    }
    DWORD limit = *lpcbData;
    *lpcbData = size;
    if (size > limit) return ERROR_MORE_DATA;
    if (size) std::memcpy(lpData, data.data(), size);
    if (size < limit) lpData[size] = 0;
    return ERROR_SUCCESS;
}

LONG RegSetValueExAImpl(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    OpenKey* k;
    if (LONG e = resolve(hKey, k)) return e;
    if (!(k->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // Null data with a count of 0 is allowed and stands for an empty value.
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    std::string_view name;
    if (LONG e = checkValueName(lpValueName, name)) return e;
    return store().setValue(k->id, name, dwType, lpData, cbData);
}

LONG RegEnumKeyExAImpl(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                       LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    OpenKey* k;
    if (LONG e = resolve(hKey, k)) return e;
    if (!(k->access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    if (LONG e = listing(k)) return e;
    // The index is a position in the refreshed listing, so keys added or removed between two calls
    // shift what later indexes name.
    if (dwIndex >= childCount(*k)) return ERROR_NO_MORE_ITEMS;
    // Kept for walk(), which tries this child first when a subkey is opened through the same
    // handle.
    k->lastEnumerated = dwIndex;
    const std::string_view n = childName(*k, dwIndex);
    // The capacity includes the terminator and the reported length does not: "abc" needs 4 and
    // reports 3. When the buffer is too small, neither it nor the count is changed.
    if (n.size() + 1 > *lpcchName) return ERROR_MORE_DATA;
    std::memcpy(lpName, n.data(), n.size());
    lpName[n.size()] = 0;
    *lpcchName = static_cast<DWORD>(n.size());
    // Keys have no class here, so callers that ask get an empty string, and a zero time for the
    // last write.
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegEnumValueAImpl(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                       LPBYTE lpData, LPDWORD lpcbData) {
    OpenKey* k;
    if (LONG e = resolve(hKey, k)) return e;
    if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    if (LONG e = valueListing(k)) return e;
    if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
    // Refers into the handle's own list, which stays put until the next valueListing() on this
    // handle.
    const Value& v = k->values[dwIndex];
    DWORD size = static_cast<DWORD>(v.data.size());
    // The name is checked before anything is copied, so a short name buffer gives only the data
    // size, with no name or type.
    if (v.name.size() + 1 > *lpcchValueName) {
        if (lpcbData) *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, v.name.data(), v.name.size());
    lpValueName[v.name.size()] = 0;
    *lpcchValueName = static_cast<DWORD>(v.name.size());
    if (lpType) *lpType = v.type;
    if (!lpData) {
        if (lpcbData) *lpcbData = size;
        return ERROR_SUCCESS;
    }
    // From here the name and type are already filled in, even when the data turns out too large.
    // The caller learns the needed size and can ask for the same index again.
    DWORD limit = *lpcbData;
    *lpcbData = size;
    if (size > limit) return ERROR_MORE_DATA;
    if (size) std::memcpy(lpData, v.data.data(), size);
    if (size < limit) lpData[size] = 0;
    return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyAImpl(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                          LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                          LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                          PFILETIME lpftLastWriteTime) {
    OpenKey* k;
    if (LONG e = resolve(hKey, k)) return e;
    if (!(k->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    // Only what is asked for is read: a loader asking for the two counts
    // must not pay for more.
    bool subkeys = lpcSubKeys || lpcbMaxSubKeyLen;
    bool values = lpcValues || lpcbMaxValueNameLen || lpcbMaxValueLen;
    KeyInfo info;
    // A key that was enumerated, as a loader's list key is, counts its
    // listing (brought up to date first) instead of its rows.
    const bool counted = subkeys && k->listed;
    if (counted)
        if (LONG e = listing(k)) return e;
    if (LONG e = store().info(k->id, subkeys && !counted, values, info, &k->where)) return e;
    if (counted) {
        const size_t n = childCount(*k);
        info.subkeys = static_cast<DWORD>(n);
        for (size_t i = 0; i < n; ++i)
            info.maxSubkeyName = std::max(info.maxSubkeyName, static_cast<DWORD>(childName(*k, i).size()));
    }
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = info.subkeys;
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubkeyName;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = info.values;
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LONG RegDeleteKeyAImpl(HKEY hKey, LPCSTR lpSubKey) {
    OpenKey* parent;
    if (LONG e = resolve(hKey, parent)) return e;
    if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
    std::vector<std::string_view>& names = pathLevels();
    if (LONG e = splitPath(lpSubKey, names)) return e;
    KeyId id;
    Placed where;
    if (LONG e = walk(parent, names, id, where)) return e;
    if (LONG e = store().writeAccess()) return e;
    return store().deleteTree(id);
}

}  // namespace

// Inside a batch, the first real failure of any call is kept for the commit.
static LONG kept(LONG e) {
    if (e != ERROR_SUCCESS) store().noteFailure(e);
    return e;
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    // The work is in a separate function so that its many early returns all pass through kept() at
    // this one place. The other wrappers below follow the same pattern.
    return kept(RegOpenKeyExAImpl(hKey, lpSubKey, ulOptions, samDesired, phkResult));
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition) {
    return kept(RegCreateKeyExAImpl(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired, lpSecurityAttributes,
                                    phkResult, lpdwDisposition));
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
    return kept(RegQueryValueExAImpl(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData));
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    return kept(RegSetValueExAImpl(hKey, lpValueName, Reserved, dwType, lpData, cbData));
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    return kept(
        RegEnumKeyExAImpl(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass, lpftLastWriteTime));
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return kept(RegEnumValueAImpl(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData, lpcbData));
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    return kept(RegQueryInfoKeyAImpl(hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                                     lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                                     lpcbSecurityDescriptor, lpftLastWriteTime));
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return kept(RegDeleteKeyAImpl(hKey, lpSubKey)); }

BOOL RegIsHiveReadOnlyA(LPSTR lpPath, DWORD cchPath) {
    Store& s = store();
    // The caller's buffer is left untouched when the hive is not read-only, which includes a hive
    // file that does not exist yet.
    if (!s.readOnlyHive()) return FALSE;
    if (lpPath && cchPath) {
        // One byte is held back for the terminator and a longer path is cut: with a buffer of 5, a
        // path of 10 bytes gives its first 4. A null buffer asks only for the yes or no.
        size_t n = std::min<size_t>(s.path().size(), cchPath - 1);
        std::memcpy(lpPath, s.path().data(), n);
        lpPath[n] = '\0';
    }
    return TRUE;
}

// Does not go through kept(), so closing a bad handle inside a batch does not make the batch fail.
LONG RegCloseKey(HKEY hKey) { return removeHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
