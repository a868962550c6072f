// The hive file as the open batch reads it: what lies in the file itself,
// before the batch's own writes. The batch's writes wait in Pending, which
// asks this for what it does not hold, and the commit's net difference is
// worked out against it.
#pragma once

#include <cstdint>
#include <cstring>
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

// A key's values in their order, summed up in 128 bits: their names, types
// and bytes. Two lists with the same fingerprint are taken to be the same.
struct Fingerprint {
    uint64_t a = 0x9e3779b97f4a7c15ull, b = 0xcbf29ce484222325ull;
    void add(std::string_view name, DWORD type, std::string_view data);
    bool operator==(const Fingerprint&) const = default;
};

inline void Fingerprint::add(std::string_view name, DWORD type, std::string_view data) {
    auto step = [this](uint64_t w) {
        a = (a ^ w) * 0x100000001b3ull;
        a ^= a >> 32;
        b = (b + w + 1) * 0xff51afd7ed558ccdull;
        b ^= b >> 29;
    };
    // Eight bytes at a time, the last few padded with zeros: the lengths
    // that come first tell how many were padding.
    auto mix = [&step](const char* c, size_t n) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, c + i, 8);
            step(w);
        }
        if (i < n) {
            uint64_t w = 0;
            for (size_t k = 0; i + k < n; ++k) w |= uint64_t(static_cast<unsigned char>(c[i + k])) << (8 * k);
            step(w);
        }
    };
    // so that no two lists read alike
    step(name.size());
    step(type);
    step(data.size());
    mix(name.data(), name.size());
    mix(data.data(), data.size());
}

// What the file in memory holds of a key's children: their names and ids in
// enumeration order, and when known, for each of them, the fingerprint of
// its values and its number of subkeys.
struct SeenChildren {
    struct Child {
        std::string_view name;
        KeyId id;
        const Fingerprint* values;  // null: not known
        int32_t subkeys;            // -1: not known
    };
    size_t size = 0;
    Child operator[](size_t i) const { return at(from, first + i); }
    // Where they are read, in place: valid until the commit ends.
    Child (*at)(const void* from, size_t i) = nullptr;
    const void* from = nullptr;
    size_t first = 0;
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
    // The value `name` of `key` (letter case ignored) and its row: 0, or 2
    // when there is none.
    virtual LONG value(KeyId key, std::string_view name, FileValue& out) = 0;
    // The children of each of `parents` (ascending), grouped by parent in
    // that order, and the values of each of `keys` (ascending), grouped by
    // key in that order, each key's in their order: what the commit reads
    // of a list key written anew, in a few statements for all its entries.
    virtual LONG childrenOf(std::span<const KeyId> parents, std::vector<FileChild>& out) = 0;
    virtual LONG valuesOf(std::span<const KeyId> keys, std::vector<KeyId>& owners, std::vector<FileValue>& out) = 0;
    // The first id a new key may take: above every id there is or was.
    virtual LONG nextId(KeyId& out) = 0;
    // What the file in memory holds of `parent`'s children; false when it
    // is not held, and the file must be read.
    virtual bool seen(KeyId parent, SeenChildren& out) = 0;
};

}  // namespace platform::registry
