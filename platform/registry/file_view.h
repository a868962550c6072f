// The hive file as the open batch reads it: what lies in the file itself,
// before the batch's own writes. The batch's writes wait in Pending, which
// asks this for what it does not hold, and the commit's net difference is
// worked out against it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/store.h"

namespace platform::registry {

// A value as stored, with the row that holds it: rows keep the values'
// creation order.
struct FileValue {
    int64_t row;
    std::string name;
    DWORD type;
    std::string data;
};

// A child key as stored.
struct FileChild {
    KeyId parent;
    std::string name;
    KeyId id;
};

class FileView {
public:
    virtual ~FileView() = default;
    // 0 and the child's id, 2 when there is none, or a failure.
    virtual LONG child(KeyId parent, std::string_view name, KeyId& out) = 0;
    virtual LONG exists(KeyId id, bool& out) = 0;
    // The key `id` lies in, and its stored name; 2 when it does not exist.
    virtual LONG keyOf(KeyId id, KeyId& parent, std::string& name) = 0;
    // The children of `parent` in enumeration order (letter case ignored).
    virtual LONG children(KeyId parent, std::vector<std::string>& names, std::vector<KeyId>& ids) = 0;
    // The values of `key` in their order.
    virtual LONG values(KeyId key, std::vector<FileValue>& out) = 0;
    // The children of each of `parents` (ascending), grouped by parent in
    // that order, and the values of each of `keys` (ascending), grouped by
    // key in that order, each key's in their order: what the commit reads
    // of a list key written anew, in a few statements for all its entries.
    virtual LONG childrenOf(std::span<const KeyId> parents, std::vector<FileChild>& out) = 0;
    virtual LONG valuesOf(std::span<const KeyId> keys, std::vector<KeyId>& owners, std::vector<FileValue>& out) = 0;
    // The first id a new key may take: above every id there is or was.
    virtual LONG nextId(KeyId& out) = 0;
};

}  // namespace platform::registry
