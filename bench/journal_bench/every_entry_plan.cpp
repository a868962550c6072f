/*
 * Works out which rows the change of every entry touches, reading the hive and writing nothing to
 * it. planEveryEntry loads the whole key table into a Scan, finds the lists and their entries in
 * it, then picks the member of the greatest name in each group that has members. From that it
 * plans the deletions, and last it passes over the value table for the updates. The order of calls
 * matters: findLastMembers reads the entryOf map that findLists fills, and both planning steps
 * read what the finders left in the Scan.
 */
#include "bench/journal_bench/every_entry_plan.h"

#include <strings.h>

#include <unordered_map>

#include "bench/editor_bench/fail.h"
#include "bench/journal_bench/edits.h"

namespace {

using platform::registry::Change;
using platform::registry::ChangeKind;

constexpr int64_t kRootKey = 1;  // HKEY_LOCAL_MACHINE's row
// Doubles as the index of the Groups list, one past the lists of kChangedValues, which is why
// Scan::paths has kGroups + 1 places.
constexpr int kGroups = static_cast<int>(std::size(kChangedValues));
constexpr const char* kMemberCount = "Number of Members";

struct KeyRow {
    int64_t id, parent;
    std::string name;
};

// `at` and `lastMember` hold places in `keys`, so `keys` must not be reordered once readKeys has
// filled it.
struct Scan {
    std::vector<KeyRow> keys;
    std::unordered_map<int64_t, size_t> at;               // a key's place in `keys`
    std::string paths[kGroups + 1];                       // each list's path
    std::unordered_map<int64_t, int> entryOf;             // an entry's key: its list, kGroups for a group
    std::unordered_map<int64_t, int64_t> groupOfMembers;  // a group's Members key: the group
    std::unordered_map<int64_t, size_t> lastMember;       // a group: its member of the greatest name
};

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// SQLite gives a null pointer for NULL and for a blob of no bytes; both become an empty string.
// The length comes from the column, so NULs within the data are kept.
std::string text(sqlite3_stmt* s, int i) {
    const void* p = sqlite3_column_blob(s, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, i))) : "";
}

void readKeys(sqlite3* db, Scan& scan) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, ifnull(parent, 0), name FROM key", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        scan.at.emplace(sqlite3_column_int64(s, 0), scan.keys.size());
        scan.keys.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), text(s, 2)});
    }
    sqlite3_finalize(s);
}

// Scans all the keys, which is cheap enough for the seven look-ups findLists makes: three levels
// and four lists.
int64_t child(const Scan& scan, int64_t parent, const char* name) {
    for (const KeyRow& k : scan.keys)
        if (k.parent == parent && same(k.name, name)) return k.id;
    die(std::string("floor: no key ") + name);
}

const std::string& nameOf(const Scan& scan, int64_t id) { return scan.keys[scan.at.at(id)].name; }

// Stops at a key directly below the root, so the root has no part in the path: Users gives
// SOFTWARE\MELDRIX\Kelvad\Users. The id must lie below kRootKey, or the climb runs out of parents
// and at() throws.
std::string pathOf(const Scan& scan, int64_t id) {
    const KeyRow& k = scan.keys[scan.at.at(id)];
    return k.parent == kRootKey ? k.name : pathOf(scan, k.parent) + "\\" + k.name;
}

void findLists(Scan& scan) {
    int64_t root = kRootKey;
    for (const char* level : {"SOFTWARE", "MELDRIX", "Kelvad"}) root = child(scan, root, level);
    std::unordered_map<int64_t, int> lists;
    for (int g = 0; g <= kGroups; ++g) {
        const int64_t list = child(scan, root, g < kGroups ? kChangedValues[g].list : "Groups");
        lists.emplace(list, g);
        scan.paths[g] = pathOf(scan, list);
    }
    // Direct children of a list are its entries; deeper keys, such as a group's Members, are left
    // out.
    for (const KeyRow& k : scan.keys)
        if (auto l = lists.find(k.parent); l != lists.end()) scan.entryOf.emplace(k.id, l->second);
}

// Takes two passes, because the query sets no order: a member's row may come before the row of its
// Members key.
void findLastMembers(Scan& scan) {
    for (const KeyRow& k : scan.keys)
        if (auto e = scan.entryOf.find(k.parent);
            e != scan.entryOf.end() && e->second == kGroups && same(k.name, "Members"))
            scan.groupOfMembers.emplace(k.id, k.parent);
    for (size_t i = 0; i < scan.keys.size(); ++i) {
        auto g = scan.groupOfMembers.find(scan.keys[i].parent);
        if (g == scan.groupOfMembers.end()) continue;
        // emplace leaves a place already there alone, and a later member replaces it if its name
        // is greater without regard to case. With amy, Zoe, bob in turn, amy is stored, Zoe
        // replaces it, and bob does not.
        auto [last, first] = scan.lastMember.emplace(g->second, i);
        if (!first && strcasecmp(scan.keys[i].name.c_str(), scan.keys[last->second].name.c_str()) > 0) last->second = i;
    }
}

std::string entryPath(const Scan& scan, int list, int64_t entry) {
    return scan.paths[list] + "\\" + nameOf(scan, entry);
}

void planDeletes(const Scan& scan, EveryEntryPlan& plan) {
    for (const auto& [group, member] : scan.lastMember) {
        const KeyRow& m = scan.keys[member];
        plan.deletedKeys.push_back(m.id);
        plan.rows.add(
            {ChangeKind::keyDeleted, entryPath(scan, kGroups, group) + "\\Members\\" + m.name, {}, 0, {}, 0, {}});
    }
    if (plan.deletedKeys.empty()) die("floor: no group has members");
}

// A group's count is decimal text, so "3" becomes "2"; std::stol throws on text that does not
// start with a number.
std::string changedValue(int list, const std::string& old) {
    if (list < kGroups) return changedText(old, kChangedValues[list].capacity);
    return std::to_string(std::stol(old) - 1);
}

void planUpdates(sqlite3* db, const Scan& scan, EveryEntryPlan& plan) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, key, name, type, data FROM value", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto e = scan.entryOf.find(sqlite3_column_int64(s, 1));
        if (e == scan.entryOf.end()) continue;
        const int list = e->second;
        const std::string name = text(s, 2);
        if (!same(name, list < kGroups ? kChangedValues[list].value : kMemberCount)) continue;
        const auto type = static_cast<DWORD>(sqlite3_column_int64(s, 3));
        std::string old = text(s, 4), now = changedValue(list, old);
        // The new data is copied here and moved into the journal row below, so this line has to
        // come first.
        plan.updates.push_back({sqlite3_column_int64(s, 0), now});
        plan.rows.add({ChangeKind::valueChanged, entryPath(scan, list, e->first), name, type, std::move(old), type,
                       std::move(now)});
    }
    sqlite3_finalize(s);
}

}  // namespace

EveryEntryPlan planEveryEntry(sqlite3* db) {
    Scan scan;
    readKeys(db, scan);
    findLists(scan);
    findLastMembers(scan);
    EveryEntryPlan plan;
    planDeletes(scan, plan);
    planUpdates(db, scan, plan);
    return plan;
}
