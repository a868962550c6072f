/*
 * Turns a batch's net difference, or one deleted tree, into journal rows while the file still
 * holds the old names and data. recordNetChange takes removals, renames, changes and additions in
 * turn and leaves each removed tree to recordTree. Both get key paths from a shared KeyPaths and
 * hand their rows to the Journal. The first error stops the work and is returned, while a full
 * journal ends a tree walk early with success.
 */
#include "platform/registry/journal_record.h"

#include <algorithm>
#include <vector>

namespace platform::registry {

namespace {

std::string joined(const std::string& parent, std::string_view name) {
    std::string out = parent;
    if (!out.empty()) out.push_back('\\');
    out.append(name);
    return out;
}

}  // namespace

// Climbs from key to parent until it meets the root or a known path, and remembers each path on
// the way back, so a sibling asked for later costs one keyOf.
LONG KeyPaths::of(KeyId id, std::string& out) {
    if (id == kRootId) {
        out.clear();
        return ERROR_SUCCESS;
    }
    if (auto at = known_.find(id); at != known_.end()) {
        out = at->second;
        return ERROR_SUCCESS;
    }
    KeyId parent = 0;
    std::string name;
    if (LONG e = file_.keyOf(id, parent, name)) return e;
    std::string above;
    if (LONG e = of(parent, above)) return e;
    out = joined(above, name);
    known_.emplace(id, out);
    return ERROR_SUCCESS;
}

// Replaces any path known for the id. If the parent's path cannot be found, nothing is stored and
// no error is given here; a later of() goes to the file instead.
void KeyPaths::add(KeyId id, KeyId parent, std::string_view name) {
    std::string above;
    if (of(parent, above) == ERROR_SUCCESS) known_[id] = joined(above, name);
}

// The key first, then a level at a time: the level's values, each key's
// together in their order, then the keys of the next level.
LONG recordTree(KeyId top, FileView& file, KeyPaths& paths, Journal& journal) {
    std::string path;
    if (LONG e = paths.of(top, path)) return e;
    if (LONG e = journal.add(ChangeKind::keyDeleted, path, {}, 0, {}, 0, {})) return e;
    std::vector<KeyId> level{top}, owners;
    std::vector<FileValue> values;
    std::vector<FileChild> children;
    while (!level.empty() && !journal.full()) {
        if (LONG e = file.valuesOf(level, owners, values)) return e;
        for (size_t i = 0; i < values.size() && !journal.full(); ++i) {
            if (LONG e = paths.of(owners[i], path)) return e;
            const FileValue& v = values[i];
            if (LONG e = journal.add(ChangeKind::valueDeleted, path, v.name, v.type, v.data, 0, {})) return e;
        }
        if (LONG e = file.childrenOf(level, children)) return e;
        level.clear();
        for (const FileChild& c : children) {
            paths.add(c.id, c.parent, c.name);
            if (LONG e = paths.of(c.id, path)) return e;
            if (LONG e = journal.add(ChangeKind::keyDeleted, path, {}, 0, {}, 0, {})) return e;
            level.push_back(c.id);
        }
        // Both reads of the next level get their ids in ascending order.
        std::sort(level.begin(), level.end());
    }
    return ERROR_SUCCESS;
}

// In the order the change is applied: what is removed first frees names.
LONG recordNetChange(const NetChange& c, FileView& file, KeyPaths& paths, Journal& journal) {
    if (journal.full()) return ERROR_SUCCESS;  // a cut round records nothing more
    std::string path;
    for (const NetChange::RemovedValue& v : c.removedValues) {
        if (LONG e = paths.of(v.key, path)) return e;
        const FileValue& b = v.before;
        if (LONG e = journal.add(ChangeKind::valueDeleted, path, b.name, b.type, b.data, 0, {})) return e;
    }
    for (KeyId top : c.removedTrees)
        if (LONG e = recordTree(top, file, paths, journal)) return e;
    // The row has the key's old path, with the new name in the name field. The known path is not
    // updated, so later rows below this key also use the old one.
    for (const auto& [id, name] : c.renamedKeys) {
        if (LONG e = paths.of(id, path)) return e;
        if (LONG e = journal.add(ChangeKind::keyRenamed, path, name, 0, {}, 0, {})) return e;
    }
    for (const NetChange::ChangedValue& v : c.changedValues) {
        if (LONG e = paths.of(v.key, path)) return e;
        const FileValue& b = v.before;
        if (LONG e = journal.add(ChangeKind::valueChanged, path, v.name, b.type, b.data, v.type, v.data)) return e;
    }
    for (const NetChange::Key& k : c.addedKeys) {
        // Must come before of(), as the file has no row for this key yet. Parents stand ahead of
        // their children in the list, so the path above is known.
        paths.add(k.id, k.parent, k.name);
        if (LONG e = paths.of(k.id, path)) return e;
        if (LONG e = journal.add(ChangeKind::keyAdded, path, {}, 0, {}, 0, {})) return e;
    }
    for (const NetChange::NewValue& v : c.addedValues) {
        if (LONG e = paths.of(v.key, path)) return e;
        FileValue was;
        // Set by name in a key written ahead: it may replace what the file holds.
        LONG found = v.byName ? file.value(v.key, v.name, was) : ERROR_FILE_NOT_FOUND;
        if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return found;
        // Setting a value to the type and data it already holds leaves no row.
        if (found == ERROR_SUCCESS && was.type == v.type && was.data == v.data) continue;
        LONG e = found == ERROR_SUCCESS
            ? journal.add(ChangeKind::valueChanged, path, v.name, was.type, was.data, v.type, v.data)
            : journal.add(ChangeKind::valueAdded, path, v.name, 0, {}, v.type, v.data);
        if (e) return e;
    }
    return ERROR_SUCCESS;
}

}  // namespace platform::registry
