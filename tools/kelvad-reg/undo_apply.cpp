/*
 * Carries out an undo that checkUndo has already judged. applyUndo walks the changes twice,
 * backwards through reverse for what was added, changed or renamed, then forwards through restore
 * for what was deleted, and stops at the first registry call that fails. Writes made before such a
 * failure are not taken back here, so the caller's batch has to enclose the whole run. readSubtree
 * and writeSubtree serve renameBack, which copies a key into memory, deletes it and builds it
 * again.
 */
#include "tools/kelvad-reg/undo_apply.h"

#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/round_text.h"

namespace kelvad_reg {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::Value;

namespace {

// A subtree held in memory while its key is made again.
struct Subtree {
    std::vector<Value> values;
    // names[i] belongs to subkeys[i]: readSubtree sizes the one to the other, and writeSubtree
    // indexes both with the same i.
    std::vector<std::string> names;  // of the subkeys as spelt, in order
    std::vector<Subtree> subkeys;
};

LONG readSubtree(HKEY key, Subtree& out) {
    LONG rc = platform::registry::listValues(key, out.values);
    if (rc == ERROR_SUCCESS) rc = platform::registry::listSubkeys(key, out.names);
    out.subkeys.resize(out.names.size());
    for (std::size_t i = 0; rc == ERROR_SUCCESS && i < out.names.size(); ++i) {
        KeyHandle child;
        rc = RegOpenKeyExA(key, out.names[i].c_str(), 0, KEY_READ, child.receive());
        if (rc == ERROR_SUCCESS) rc = readSubtree(child.get(), out.subkeys[i]);
    }
    return rc;
}

LONG setValue(HKEY key, std::string_view name, DWORD type, std::string_view data) {
    return RegSetValueExA(key, std::string(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

LONG writeSubtree(HKEY key, const Subtree& tree) {
    LONG rc = ERROR_SUCCESS;
    for (std::size_t i = 0; rc == ERROR_SUCCESS && i < tree.values.size(); ++i)
        rc = setValue(key, tree.values[i].name, tree.values[i].type, tree.values[i].data);
    for (std::size_t i = 0; rc == ERROR_SUCCESS && i < tree.subkeys.size(); ++i) {
        KeyHandle child;
        rc = RegCreateKeyExA(key, tree.names[i].c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.receive(),
                             nullptr);
        if (rc == ERROR_SUCCESS) rc = writeSubtree(child.get(), tree.subkeys[i]);
    }
    return rc;
}

// The key at `c.key`, spelt `c.name` now, made again as it was spelt.
LONG renameBack(const Change& c) {
    const auto [parent, oldName] = splitLastLevel(c.key);
    KeyHandle key;
    LONG rc = openKey(c.key, KEY_READ, key);
    Subtree tree;
    if (rc == ERROR_SUCCESS) rc = readSubtree(key.get(), tree);
    // The subtree is read in full before the delete, because afterwards `tree` is what the key is
    // rebuilt from. The handle is closed first, so that this function holds none on the key it
    // deletes, and is then used again for the new one.
    key.reset();
    if (rc == ERROR_SUCCESS) rc = RegDeleteKeyA(HKEY_LOCAL_MACHINE, c.key.c_str());
    if (rc == ERROR_SUCCESS)
        rc = createKey(std::string(parent) + (parent.empty() ? "" : "\\") + std::string(oldName), key);
    if (rc == ERROR_SUCCESS) rc = writeSubtree(key.get(), tree);
    return rc;
}

// Undoes a change that added, changed or renamed.
LONG reverse(const Change& c) {
    KeyHandle key;
    switch (c.kind) {
        case ChangeKind::keyAdded: return RegDeleteKeyA(HKEY_LOCAL_MACHINE, c.key.c_str());
        case ChangeKind::keyRenamed: return renameBack(c);
        case ChangeKind::valueAdded: {
            const LONG rc = openKey(c.key, KEY_ALL_ACCESS, key);
            return rc == ERROR_SUCCESS ? platform::registry::deleteValue(key.get(), c.name.c_str()) : rc;
        }
        case ChangeKind::valueChanged: {
            const LONG rc = openKey(c.key, KEY_ALL_ACCESS, key);
            return rc == ERROR_SUCCESS ? setValue(key.get(), c.name, c.oldType, c.oldData) : rc;
        }
        default: return ERROR_SUCCESS;
    }
}

// Brings back what a change deleted.
LONG restore(const Change& c) {
    KeyHandle key;
    LONG rc = createKey(c.key, key);
    // A keyDeleted change makes just the key; the values it held come back through valueDeleted
    // changes of their own.
    if (rc == ERROR_SUCCESS && c.kind == ChangeKind::valueDeleted)
        rc = setValue(key.get(), c.name, c.oldType, c.oldData);
    return rc;
}

bool isDeletion(const Change& c) { return c.kind == ChangeKind::keyDeleted || c.kind == ChangeKind::valueDeleted; }

std::string failure(const Change& c, LONG rc) {
    std::string subject = printable(keyText(c.key));
    // Relies on the value kinds standing after the key kinds in ChangeKind, with valueAdded first
    // among them.
    if (c.kind >= ChangeKind::valueAdded) subject += ": " + valueLabel(c.name);
    return registryError(subject, rc);
}

}  // namespace

std::string applyUndo(const std::vector<Change>& changes, const UndoCheck& check) {
    for (std::size_t i = changes.size(); i-- > 0;) {
        // skip and withKey must have an entry for each change, as checkUndo leaves them. A change
        // marked withKey needs no call of its own, since deleting the key added above it takes it
        // along: with a key added and a value added in it, only the key's deletion is carried out.
        if (check.skip[i] || check.withKey[i] || isDeletion(changes[i])) continue;
        const LONG rc = reverse(changes[i]);
        if (rc != ERROR_SUCCESS) return failure(changes[i], rc);
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (check.skip[i] || !isDeletion(changes[i])) continue;
        const LONG rc = restore(changes[i]);
        if (rc != ERROR_SUCCESS) return failure(changes[i], rc);
    }
    return {};
}

}  // namespace kelvad_reg
