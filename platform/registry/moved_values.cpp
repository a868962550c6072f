/*
 * Merges a value's deletion and its later addition under the same key into one change, or into
 * none when type and data are equal. One pass pairs them by folded name and marks what goes; a
 * second closes the gaps, keeping the order of the rest.
 */
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

std::string folded(std::string_view key, std::string_view name) {
    std::string out = std::string(key) + '\n' + std::string(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace

void foldMovedValues(std::vector<Change>& changes) {
    std::unordered_map<std::string, size_t> taken;  // a value taken out: where
    std::vector<bool> gone(changes.size(), false);
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& c = changes[i];
        const std::string at = folded(c.key, c.name);
        if (c.kind == ChangeKind::valueDeleted) taken.emplace(at, i);
        if (c.kind != ChangeKind::valueAdded) continue;
        auto was = taken.find(at);
        if (was == taken.end()) continue;
        Change& out = changes[was->second];
        gone[i] = true;
        // Values A, B saved as B, A can come in as A deleted, then A added with the same data:
        // both entries go. With other data, the deletion's entry becomes the change.
        if (out.oldType == c.newType && out.oldData == c.newData) {
            gone[was->second] = true;
        } else {
            out.kind = ChangeKind::valueChanged;
            out.newType = c.newType;
            out.newData = c.newData;
        }
        // A deletion is matched once only.
        taken.erase(was);
    }
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (gone[i]) continue;
        if (kept != i) changes[kept] = std::move(changes[i]);
        ++kept;
    }
    changes.resize(kept);
}

}  // namespace platform::registry
