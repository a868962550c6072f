// The whole hive file held in memory: every key and every value, read in
// two scans of its tables. A program that reads a large part of the tree (the
// editor loading its lists, an export) then reads it at the speed of a scan,
// whatever order the rows lie in, and every read after is a look-up here.
//
// It stands for the file at one data version. The store keeps it while the
// file stays at that version and it has written nothing itself, and drops
// it otherwise; this class only holds what was read.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry/file_view.h"
#include "platform/registry/image_memory.h"
#include "platform/registry/store.h"

struct sqlite3;

namespace platform::registry {

class FileImage {
    struct Key;

public:
    // Names and data, one after another.
    using Text = std::vector<char, ImageMemory<char>>;
    // A key as read, with its parent's id and the size of its name; once
    // the parts are all read, where its children and their names lie
    // among them.
    struct ReadKey {
        KeyId id, parent;
        uint32_t name, nameSize;
        uint32_t firstChild, children, childNames, childNamesSize;
    };
    // A part of the key table as read: its keys in enumeration order, each
    // parent's children together, their names in a text of their own; the
    // first part begins with the keys of no parent, `roots` of them.
    struct Part {
        std::vector<ReadKey, ImageMemory<ReadKey>> keys;
        Text text;
        KeyId lowest = INT64_MAX, highest = INT64_MIN;  // its ids
        uint32_t roots = 0;
        int rc = 0;
    };
    // A range of the value table as read.
    struct ValueScan;

    // Reads both tables in the transaction open on `db`: 0 and the image,
    // or SQLite's failure. `more` are other connections to the same file,
    // each with a read transaction open on the same state of it: the tables
    // are read in parts, each connection on a thread of its own taking up
    // the next part as it comes free. `textBytes`, the file's size, bounds
    // the room each part keeps for its names and data (which costs no
    // memory until it is filled).
    static int read(sqlite3* db, std::span<sqlite3* const> more, size_t textBytes, std::unique_ptr<FileImage>& out);

    // What it holds in memory, roughly (the room kept aside not counted).
    size_t bytes() const;

    size_t keyCount() const { return keys_.size(); }
    bool exists(KeyId id) const { return at(id) != kNowhere; }
    // The key `id` lies in (0 for the root) and its stored name.
    bool keyOf(KeyId id, KeyId& parent, std::string_view& name) const;
    // The child `name` of `parent`, letter case ignored.
    bool child(KeyId parent, std::string_view name, KeyId& out) const;

    // A key's children in enumeration order (letter case ignored), and its
    // values in their order.
    struct Child {
        std::string_view name;
        KeyId id;
    };
    struct Value {
        int64_t row;
        std::string_view name;
        DWORD type;
        std::string_view data;
    };
    uint32_t childCount(KeyId parent) const;
    Child childAt(KeyId parent, uint32_t i) const;

    // Where a key lies in the image, for a handle to keep: the reads of its
    // key then go there straight, with no look-up of its id (ids lie in the
    // order keys were made, not in that of a walk). kNowhere: no such key.
    static constexpr uint32_t kNowhere = UINT32_MAX;
    uint32_t placeOf(KeyId id) const { return at(id); }
    // A key's children lie together in their order: where the first lies,
    // and how many there are.
    struct Places {
        uint32_t first = 0, count = 0;
    };
    Places childrenAt(uint32_t place) const { return {keys_[place].firstChild, keys_[place].children}; }
    Child keyAt(uint32_t place) const { return {nameOf(keys_[place]), keys_[place].id}; }
    // The child `name` of the key at `place`, letter case ignored: its place,
    // or kNowhere.
    uint32_t childPlace(uint32_t place, std::string_view name) const;
    bool valueIn(uint32_t place, std::string_view name, DWORD& type, std::string_view& data) const;
    void infoIn(uint32_t place, bool subkeys, bool values, KeyInfo& out) const;
    // What the commit compares of the children of `parent`, read where
    // they lie together, with no look-up by id; false when there is no
    // such key.
    bool seen(KeyId parent, SeenChildren& out) const;
    uint32_t valueCount(KeyId key) const;
    Value valueAt(KeyId key, uint32_t i) const;
    bool value(KeyId key, std::string_view name, DWORD& type, std::string_view& data) const;
    void info(KeyId key, bool subkeys, bool values, KeyInfo& out) const;
    // The sum of a key's values in their order.
    Fingerprint valuesFingerprint(KeyId key) const {
        uint32_t k = at(key);
        return k == kNowhere ? Fingerprint{} : sumOf(keys_[k]);
    }

private:
    // A key in 32 bytes: its parent by its place, and its name running
    // in text_ up to the next key's, as they lie in the same order.
    struct Key {
        KeyId id;
        uint32_t parent;                // in keys_; kNowhere for a key of no parent
        uint32_t name;                  // in text_
        uint32_t firstChild, children;  // in keys_
        uint32_t firstValue, values;    // in rows_
    };
    struct Row {
        int64_t row;
        uint64_t text;  // the name, then the data, in valueText_
        uint32_t nameSize, dataSize;
        DWORD type;
    };
    uint32_t at(KeyId id) const;
    // The table of ids: made for ids in [lowest, highest], each then given
    // its place; a table by id may be filled from several threads at once,
    // each its own ids, a map only from one.
    void makeIdTable(KeyId lowest, KeyId highest, size_t n);
    bool idsByTable() const { return !dense_.empty(); }
    void place(KeyId id, uint32_t at) {
        if (idsByTable()) dense_[static_cast<size_t>(id - firstId_)] = at;
        else sparse_[id] = at;
    }
    int layKeys(std::vector<Part>& parts);
    int layValues(std::vector<ValueScan>& scans);
    const Fingerprint& sumOf(const Key& k) const;
    std::string_view nameOf(const Key& k) const {
        const size_t next = static_cast<size_t>(&k - keys_.data()) + 1;
        const size_t end = next < keys_.size() ? keys_[next].name : text_.size();
        return {text_.data() + k.name, end - k.name};
    }
    const Row& rowAt(const Key& k, uint32_t i) const { return rows_[k.firstValue + i]; }
    Value valueOf(const Row& r) const;

    std::vector<Key, ImageMemory<Key>> keys_;  // each key's children together, in their order
    std::vector<Row, ImageMemory<Row>> rows_;  // each key's together, in their order
    Text text_;                                // the keys' names
    Text valueText_;                           // the values' names, each followed by its data
    // Where each id lies in keys_: a table by id when the ids lie close
    // together, as they do, else a map.
    KeyId firstId_ = 0;
    std::vector<uint32_t> dense_;
    std::unordered_map<KeyId, uint32_t> sparse_;
    // Each key's values summed, when first asked for (by a commit, which
    // asks it of a list's keys one after another): a start does not wait
    // for it, nor hold room for it.
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    mutable std::unique_ptr<Fingerprint, Free> sums_;
    mutable std::vector<bool> summed_;
};

}  // namespace platform::registry
