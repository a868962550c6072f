// Open key handles: what an HKEY stands for while it is open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry/store.h"

namespace platform::registry {

class FileImage;

struct OpenKey {
    KeyId id = kRootId;
    int depth = 0;      // levels below HKEY_LOCAL_MACHINE
    REGSAM access = 0;  // what the key was opened with
    Stamp checked;      // when the key was last seen to exist
    bool everChecked = false;
    // Subkeys as last enumerated, so that indices 0..n-1 cost one query and
    // opening them by name costs none.
    bool listed = false;
    Stamp listedAt;
    std::vector<std::string> names;
    std::vector<KeyId> ids;
    // Or, when the file in memory answered, its children there (names and
    // ids empty): `count` of them, lying together from the place `first` on.
    std::shared_ptr<const FileImage> image;
    Placed first;
    uint32_t count = 0;
    // Where the key itself lies there, once known.
    Placed where;
    // The index enumerated last: the subkey a loader opens next.
    size_t lastEnumerated = SIZE_MAX;
    // Values as last enumerated, so that indices 0..n-1 cost one query.
    bool valuesListed = false;
    Stamp valuesAt;
    std::vector<Value> values;

    // Back to a key opened anew, its listings let go: what a closed
    // handle's slot holds until it is taken again.
    void reset();
};

// Finds the key behind a handle: HKEY_LOCAL_MACHINE, or one made by add().
// Null for anything else, closed handles included.
OpenKey* findHandle(HKEY h);

// Registers a new open key and returns its handle, or null when 2^24 are
// open already. Handle values are never reused, so a closed handle stays
// invalid. `key` is the open key of the slot it took, as reset() leaves
// it, for the caller to fill in.
HKEY addHandle(OpenKey*& key);

// Forgets a handle; false when it was not open. HKEY_LOCAL_MACHINE stays.
bool removeHandle(HKEY h);

// Forgets every handle (the hive was closed).
void clearHandles();

// Runs `fn` on every open key but HKEY_LOCAL_MACHINE.
void forEachHandle(const std::function<void(OpenKey&)>& fn);

}  // namespace platform::registry
