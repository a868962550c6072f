// What a batch changes in the hive, row by row: the net difference between
// the tree the file holds and the tree the batch leaves (Pending), worked
// out at the commit. Only this is written. A list deleted and written again
// unchanged is no change at all; a key deleted and made again under the
// same name keeps its row, and of its values only those that differ are
// written. What the file holds afterwards is exactly what writing each call
// of the batch in turn would have left: the same keys, names and values,
// the values in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/file_view.h"
#include "platform/registry/pending.h"

namespace platform::registry {

struct NetChange {
    struct Key {
        KeyId id;  // taken from FileView::nextId up
        KeyId parent;
        std::string name;
    };
    struct NewValue {
        KeyId key;
        std::string name;
        DWORD type;
        std::string data;
        // Replaces in its row a value the file holds under the name, if any.
        bool byName = false;
    };
    struct ChangedValue {
        int64_t row;
        KeyId key;
        FileValue before;
        std::string name;  // its letter case may change
        DWORD type;
        std::string data;
    };
    struct RemovedValue {
        KeyId key;
        FileValue before;
    };

    // Applied in this order: a removed value or key frees its name for what
    // is added.
    std::vector<RemovedValue> removedValues;
    std::vector<KeyId> removedTrees;                         // each with everything below it
    std::vector<std::pair<KeyId, std::string>> renamedKeys;  // made again in another letter case
    std::vector<ChangedValue> changedValues;                 // in place
    std::vector<Key> addedKeys;                              // each after the key it lies in
    std::vector<NewValue> addedValues;                       // each key's in its order

    // What each key made in the batch is now, by its place among them
    // (id - Pending::kFirstNew): the stored key it stands in for, the one
    // added, or 0 when it is gone.
    std::vector<KeyId> madeAs;
    KeyId becameOf(KeyId made) const {
        const auto i = static_cast<size_t>(made - Pending::kFirstNew);
        return i < madeAs.size() ? madeAs[i] : 0;
    }

    bool empty() const {
        return removedValues.empty() && removedTrees.empty() && renamedKeys.empty() && changedValues.empty() &&
            addedKeys.empty() && addedValues.empty();
    }
};

// Works out what `pending` changes in what `file` holds.
LONG netChange(Pending& pending, FileView& file, NetChange& out);

}  // namespace platform::registry
