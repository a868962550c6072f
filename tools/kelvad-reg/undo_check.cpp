/*
 * Compares what a round left behind with the registry as it is now and settles which changes can
 * be undone. checkUndo builds a RoundIndex of the whole round, then has ownConflict judge each
 * change by itself, reading keys through readKey where needed. spreadSkips carries the conflicts
 * along the key paths, and markWithKey runs last because it reads the finished skip flags. The
 * steps share one numbering: why[i], skip[i] and withKey[i] all speak of changes[i].
 */
#include "tools/kelvad-reg/undo_check.h"

#include <unordered_map>
#include <unordered_set>

#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/round_text.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::Value;

namespace {

constexpr std::size_t kNone = SIZE_MAX;

// Has to ignore case just as equalsAsciiNoCase does, since lookups by folded path and direct
// comparisons are mixed here. Only A to Z change, 'A' from 65 to 97; other bytes stay.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

// The NUL keeps the two parts apart: without it key ab with name c and key a with name bc would
// share one slot.
std::string valueSlot(std::string_view key, std::string_view name) { return folded(key) + '\0' + folded(name); }

std::string nameText(std::string_view name) { return name.empty() ? std::string("@") : quoted(name); }

// A key as it is now.
struct KeyNow {
    bool exists = false;
    std::vector<Value> values;
    std::vector<std::string> subkeys;
};

LONG readKey(std::string_view path, KeyNow& out) {
    KeyHandle key;
    LONG rc = openKey(path, KEY_READ, key);
    out.exists = rc == ERROR_SUCCESS;
    // A missing key is an answer, not a failure: exists is false and the lists are left as they
    // came, empty for a new KeyNow.
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc == ERROR_SUCCESS) rc = platform::registry::listValues(key.get(), out.values);
    if (rc == ERROR_SUCCESS) rc = platform::registry::listSubkeys(key.get(), out.subkeys);
    return rc;
}

const Value* findValue(const KeyNow& key, std::string_view name) {
    for (const Value& v : key.values) {
        if (equalsAsciiNoCase(v.name, name)) return &v;
    }
    return nullptr;
}

std::string holds(const Value& v) { return "now holds " + dataText(v.name, v.type, v.data, false); }

// The round's changes by where they lie, for the checks of keys and the
// ties between a key and what lies below it.
class RoundIndex {
public:
    explicit RoundIndex(const std::vector<Change>& changes) {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const Change& c = changes[i];
            if (c.kind == ChangeKind::keyAdded) added_.emplace(folded(c.key), i);
            if (c.kind == ChangeKind::keyDeleted) deleted_.emplace(folded(c.key), i);
            if (c.kind == ChangeKind::valueAdded) addedValues_.insert(valueSlot(c.key, c.name));
        }
    }
    bool addedValue(std::string_view key, std::string_view name) const {
        return addedValues_.count(valueSlot(key, name)) != 0;
    }
    bool addedKey(std::string_view path) const { return added_.count(folded(path)) != 0; }
    // The highest key deleted at or above `path` (itself not counted when
    // `strict`), or kNone.
    std::size_t deletedTop(std::string_view path, bool strict) const {
        const std::string f = folded(path);
        // The prefix grows by one level at a time, so the highest key wins: for a\b\c it is a,
        // then a\b, then the whole path, where end is npos and substr takes everything. With
        // `strict` the walk ends before the whole path is looked up.
        for (std::size_t end = f.find('\\');; end = f.find('\\', end + 1)) {
            if (end == std::string::npos && strict) return kNone;
            const auto it = deleted_.find(f.substr(0, end));
            if (it != deleted_.end()) return it->second;
            if (end == std::string::npos) return kNone;
        }
    }
    // Each key added above `path` (and `path` itself unless `strict`).
    std::vector<std::size_t> addedAbove(std::string_view path, bool strict) const {
        std::vector<std::size_t> out;
        const std::string f = folded(path);
        for (std::size_t end = f.find('\\');; end = f.find('\\', end + 1)) {
            if (end == std::string::npos && strict) break;
            const auto it = added_.find(f.substr(0, end));
            if (it != added_.end()) out.push_back(it->second);
            if (end == std::string::npos) break;
        }
        return out;
    }

private:
    std::unordered_map<std::string, std::size_t> added_, deleted_;  // folded path: its change
    std::unordered_set<std::string> addedValues_;                   // folded key, NUL, folded name
};

bool isValueKind(ChangeKind kind) { return kind >= ChangeKind::valueAdded; }

std::string valueConflict(const Change& c, const KeyNow& key) {
    const bool deleted = c.kind == ChangeKind::valueDeleted;
    if (!key.exists) return deleted ? "its key no longer exists" : "now missing, and its key too";
    const Value* v = findValue(key, c.name);
    if (deleted) return v ? holds(*v) : std::string();
    if (!v) return "now missing";
    // Type and bytes are compared, not the text shown: a different password is a conflict even
    // though the message has ******** on both sides.
    if (v->type == c.newType && v->data == c.newData) return {};
    return holds(*v) + ", not " + dataText(c.name, c.newType, c.newData, false);
}

std::string addedKeyConflict(const Change& c, const KeyNow& key, const RoundIndex& index) {
    if (!key.exists) return "now missing";
    // Only names are matched here. New data in a value the round added is that value's own
    // conflict, which spreadSkips then passes up to this key.
    for (const Value& v : key.values) {
        if (!index.addedValue(c.key, v.name)) return "now holds value " + nameText(v.name);
    }
    for (const std::string& s : key.subkeys) {
        if (!index.addedKey(c.key + "\\" + s)) return "now holds subkey " + quoted(s);
    }
    return {};
}

LONG renamedConflict(const Change& c, std::string& out) {
    KeyNow parent;
    const LONG rc = readKey(splitLastLevel(c.key).first, parent);
    for (const std::string& s : parent.subkeys) {
        // Case is ignored to find the key, then the exact spelling decides: if the round left
        // alice, a key now spelt Alice is a conflict.
        if (equalsAsciiNoCase(s, c.name)) {
            if (s != c.name) out = "now named " + quoted(s);
            return rc;
        }
    }
    out = "now missing";
    return rc;
}

LONG deletedKeyConflict(const Change& c, std::string& out) {
    KeyNow key, parent;
    LONG rc = readKey(c.key, key);
    if (rc == ERROR_SUCCESS) rc = readKey(splitLastLevel(c.key).first, parent);
    if (key.exists) out = "exists again";
    else if (!parent.exists) out = "its parent key no longer exists";
    return rc;
}

// The conflict of one change on its own, "" for none. Values deleted with
// a key of the round are left to that key's check.
LONG ownConflict(const Change& c, const RoundIndex& index, std::string& out) {
    if (c.kind == ChangeKind::keyRenamed) return renamedConflict(c, out);
    if (c.kind == ChangeKind::keyDeleted) {
        // A key deleted below another deleted key is left to the highest one's check. Its parent
        // may be missing just because the round deleted it, which would otherwise count as a
        // conflict.
        return index.deletedTop(c.key, true) == kNone ? deletedKeyConflict(c, out) : ERROR_SUCCESS;
    }
    if (c.kind == ChangeKind::valueDeleted && index.deletedTop(c.key, false) != kNone) return ERROR_SUCCESS;
    KeyNow key;
    const LONG rc = readKey(c.key, key);
    out = c.kind == ChangeKind::keyAdded ? addedKeyConflict(c, key, index) : valueConflict(c, key);
    return rc;
}

// What a key deleted brings back is left with it; a key added cannot go
// while anything below it stays.
void spreadSkips(const std::vector<Change>& changes, const RoundIndex& index, std::vector<std::string>& why,
                 UndoCheck& out) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        const bool deletion = c.kind == ChangeKind::keyDeleted || c.kind == ChangeKind::valueDeleted;
        const std::size_t top = deletion ? index.deletedTop(c.key, c.kind == ChangeKind::keyDeleted) : kNone;
        // skip[top] must already be settled when it is read, so a deleted key has to stand in
        // `changes` before what was deleted below it.
        out.skip[i] = !why[i].empty() || (top != kNone && out.skip[top]);
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!out.skip[i] || changes[i].kind == ChangeKind::keyDeleted || changes[i].kind == ChangeKind::valueDeleted)
            continue;
        // A value counts the key it lies in, a key only those above itself. addedAbove gives all
        // levels at once, so the order in the round does not matter here: if a\b and a\b\c were
        // added and a value added in a\b\c now differs, both keys stay.
        for (std::size_t above : index.addedAbove(changes[i].key, !isValueKind(changes[i].kind))) {
            if (why[above].empty()) why[above] = "holds what later writes changed below it";
            out.skip[above] = true;
        }
    }
}

void markWithKey(const std::vector<Change>& changes, const RoundIndex& index, UndoCheck& out) {
    out.withKey.assign(changes.size(), false);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        if (c.kind != ChangeKind::keyAdded && c.kind != ChangeKind::valueAdded) continue;
        for (std::size_t above : index.addedAbove(c.key, c.kind == ChangeKind::keyAdded)) {
            // No change ends up both skipped and marked: when an added key or value is skipped,
            // spreadSkips has skipped the added keys above it too.
            if (!out.skip[above]) out.withKey[i] = true;
        }
    }
}

}  // namespace

bool isAtOrBelow(std::string_view path, std::string_view top) {
    if (top.empty()) return true;
    // The byte after the prefix must be a backslash: a\bc starts with a\b but does not lie below
    // it.
    return path.size() >= top.size() && equalsAsciiNoCase(path.substr(0, top.size()), top) &&
        (path.size() == top.size() || path[top.size()] == '\\');
}

LONG checkUndo(const std::vector<Change>& changes, UndoCheck& out) {
    const RoundIndex index(changes);
    std::vector<std::string> why(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const LONG rc = ownConflict(changes[i], index, why[i]);
        // `out` has not been written yet at this point, so it holds no verdict when the result is
        // not 0.
        if (rc != ERROR_SUCCESS) return rc;
    }
    out.skip.assign(changes.size(), false);
    spreadSkips(changes, index, why, out);
    markWithKey(changes, index, out);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Collected after spreadSkips, which can add reasons of its own. A deletion skipped only
        // because of the key above it has an empty reason and is not listed. Entries are appended,
        // so `out` should come in with no conflicts.
        if (!why[i].empty()) out.conflicts.push_back({i, why[i]});
    }
    return ERROR_SUCCESS;
}

}  // namespace kelvad_reg
