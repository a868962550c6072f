// The writes of the open batch, held in memory until it commits: the keys
// it made, the keys it deleted, and each written key's values as they now
// stand. Reads inside the batch see the tree through it (what it does not
// hold, it asks of the file); the commit works out from it and the file the
// net difference the batch makes (net_change.h) and writes only that.
//
// A key's values are found by name in a table once it has more than a few
// (ValueNames), and a value deleted there leaves its row behind, marked
// gone, until the commit: a write by name costs the same in a key of a
// million values as in a key of one. A stored key the batch writes values
// of is not read whole for that: it holds only the values named so far,
// each looked up in the file as it is first named; the rest stay as the
// file has them. Only a listing of its values reads them all.
//
// A key made in the batch has an id of its own (from kFirstNew up), which
// handles hold until the commit says what it became: the stored key it
// stands in for (one deleted in the batch and made again under the same
// name keeps its row), or a key inserted anew.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry/file_view.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"
#include "platform/registry/value_names.h"

namespace platform::registry {

class Pending {
public:
    static constexpr KeyId kFirstNew = KeyId(1) << 56;
    static bool isNew(KeyId id) { return id >= kFirstNew; }

    // A value as the batch left it; `row` is the stored row it stands in
    // (0 for a value the batch added, kGone for one deleted whose row is
    // kept, kByName for one set by its name in a key the batch made and
    // wrote ahead: the commit replaces the file's value of that name in its
    // row, or adds it). Names and data lie in the batch's text, which lasts
    // until clear().
    static constexpr int64_t kGone = -1, kByName = -2;
    struct Row {
        std::string_view name;
        DWORD type;
        std::string_view data;
        int64_t row;
    };
    // A key's values in their order, in room the batch hands out from
    // blocks of its own (see RowRoom): a save that writes a million keys'
    // values makes no allocation for each key.
    class Rows {
    public:
        const Row* begin() const { return data_; }
        const Row* end() const { return data_ + size_; }
        Row* begin() { return data_; }
        Row* end() { return data_ + size_; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const Row& operator[](size_t i) const { return data_[i]; }
        operator std::span<const Row>() const { return {data_, size_}; }
        void clear() { size_ = 0; }
        void erase(Row* at) {
            std::copy(at + 1, end(), at);
            --size_;
        }

    private:
        friend class Pending;
        Row* data_ = nullptr;
        uint32_t size_ = 0, capacity_ = 0;
    };
    struct Node {
        KeyId parent = 0;       // as handles see it
        std::string_view name;  // a made key's name; a deleted stored key's stored name
        bool made = false;
        bool gone = false;        // deleted in the batch
        bool valuesHeld = false;  // `values` is the whole list (always, for a made key)
        // Of a stored key not held whole: `values` holds only the values
        // named so far, in the order first named. One that stands in a
        // stored row keeps that row, and with it its place among the rest;
        // one the batch added goes last. Those stored rows, as the file
        // holds them, are in `stored`; a name found gone stays as a gone
        // row, so that the file is not asked again.
        bool picked = false;
        // Of a made key, how many of its first children were made in their
        // order (a list written anew): those are found by halving and kept
        // out of the index; only the ones made after the first out of order
        // (an entry added at the end of the table) go into it.
        uint32_t inOrder = 0;
        // `sum` is the fingerprint of `values` while they were only added
        // at the end, summed as each came: the commit compares it with the
        // file's, and the data is not read again.
        bool summed = true;
        Fingerprint sum;
        Rows values;
        std::vector<KeyId> madeChildren;  // in the order made; some may be gone since
    };
    // A stored key the batch touched: what it knows of it from the file
    // besides. Made keys, a million of them in a save, are without it.
    struct StoredNode : Node {
        std::vector<FileValue> stored;    // its values as the file holds them, once held; else the ones picked
        std::vector<KeyId> goneChildren;  // its stored children deleted in the batch
    };

    explicit Pending(FileView& file) : file_(file) {}
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    void clear();
    // The keys from `id` up were made by the batch and written ahead of its
    // commit: what the file holds of their values is the batch's own, and a
    // value set there under a new name is not looked for in the file first.
    void madeFrom(KeyId id) { madeFrom_ = id; }
    // True when the batch has written nothing.
    bool empty() const { return made_.empty() && stored_.empty(); }
    // About how much memory it holds.
    size_t bytes() const { return bytes_; }

    // --- Reads as the batch sees the tree ---
    LONG child(KeyId parent, std::string_view name, KeyId& out);
    LONG exists(KeyId id, bool& out);
    // Whether the batch changed the list of `key`'s children, or its values:
    // else they are the file's, and the caller reads them there.
    bool holdsChildren(KeyId key) const;
    bool holdsValues(KeyId key) const;
    LONG children(KeyId parent, std::vector<std::string>& names, std::vector<KeyId>* ids);
    // Of a key that holdsValues. A listing of a stored key's values, or
    // their info, reads those it has not picked from the file.
    LONG readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data);
    LONG values(KeyId key, std::vector<Value>& out);
    // Their number and longest name and data, into `out`.
    LONG valueInfo(KeyId key, KeyInfo& out);

    // --- Writes ---
    LONG create(KeyId parent, std::string_view name, KeyId& out, bool& created);
    LONG setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size);
    LONG deleteValue(KeyId key, std::string_view name);
    LONG deleteTree(KeyId id);

    // --- What the commit reads ---
    // Takes the gone rows out of the keys held whole: what the commit reads
    // of them is then only their values.
    void squeeze();
    // The fingerprint of a key's values as the batch left them.
    static Fingerprint valuesFingerprint(const Node& n);
    const Node& madeNode(KeyId id) const { return made_[static_cast<size_t>(id - kFirstNew)]; }
    size_t madeCount() const { return made_.size(); }
    const std::unordered_map<KeyId, StoredNode>& storedNodes() const { return stored_; }
    // The live key made below `parent` under `name` (letter case ignored), or 0.
    KeyId madeChild(KeyId parent, std::string_view name) const;
    // False when the stored key `id`, or a key it lies in, was deleted in the batch.
    LONG storedAlive(KeyId id, bool& out);
    // False when the made key `id`, or a key it lies in, was deleted in the batch.
    LONG madeAlive(KeyId id, bool& out);

private:
    StoredNode* storedNode(KeyId id);
    Node& nodeOf(KeyId id);  // made, or stored (made on first use)
    // The node whose values `key`'s writes change: a stored key's picks
    // them from here on unless it holds them whole.
    Node& valuesOf(KeyId key);
    // Reads a stored key's values whole, the picked ones in their places.
    LONG holdValues(KeyId key, Node& n);
    static uint64_t slot(KeyId parent, std::string_view name);

    // The latest row named `name` (letter case ignored) among `n`'s, gone or
    // not, or null; `slot` is its slot in the node's table, if it has one.
    struct Found {
        Row* row = nullptr;
        size_t slot = ValueNames::kMissing;
    };
    Found rowOf(Node& n, std::string_view name, uint64_t hash);
    // Puts `r` last among `n`'s values and finds it by name from then on; a
    // name that was `found` gone moves to it.
    Row& addRow(Node& n, const Row& r, uint64_t hash, const Found& found);
    void squeeze(Node& n);
    void indexValues(Node& n);
    // Nodes of more values than this find them in a table.
    static constexpr size_t kTableFrom = 16;
    std::unordered_map<const Node*, ValueNames> valueNames_;
    std::vector<Node*> holed_;  // held nodes with gone rows, some twice
    // The value of a stored key named `name` in the file: 0, or 2 when it has none.
    LONG lookUp(KeyId key, std::string_view name, FileValue& out);
    FileValue read_;  // what readValue found in the file
    KeyId madeFrom_ = 0;
    bool madeAhead(KeyId key) const { return madeFrom_ && key >= madeFrom_ && !isNew(key); }
    // Looks up the values a key set by name: they become picked ones.
    LONG resolveByName(KeyId key, Node& n);

    // Room handed out from blocks of kBlock that are let go all together:
    // a batch that writes a million values makes no allocation for each.
    // What asks for more than a quarter of a block gets a block of its own,
    // and the one being filled stays.
    template <class T, size_t kBlock>
    class Room {
    public:
        T* take(size_t n) {
            if (n > kBlock / 4) {
                blocks_.push_back(std::make_unique_for_overwrite<T[]>(n));
                return blocks_.back().get();
            }
            if (n > size_ - used_) {
                blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
                current_ = blocks_.back().get();
                used_ = 0;
                size_ = kBlock;
            }
            T* at = current_ + used_;
            used_ += n;
            return at;
        }
        // Makes the room of `n` at `at` one larger, when it was the last
        // handed out and its block has room; false when it cannot.
        bool extend(const T* at, size_t n) {
            if (!current_ || at + n != current_ + used_ || used_ == size_) return false;
            ++used_;
            return true;
        }
        void clear() {
            blocks_.clear();
            current_ = nullptr;
            used_ = size_ = 0;
        }

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
        T* current_ = nullptr;  // the block being filled
        size_t used_ = 0, size_ = 0;
    };
    // Every name and every value's data the batch holds, copied once.
    Room<char, size_t(1) << 20> text_;
    std::string_view keep(std::string_view s);
    // Each key's rows. A key's rows outgrowing their room grow in place
    // when it was the last handed out (a key's values are mostly written
    // one after another); else they move to room twice as large, and the
    // old room is left behind.
    Room<Row, 8192> rowRoom_;
    Row& append(Rows& rows, const Row& r);

    FileView& file_;
    // Made keys, id kFirstNew + i: in blocks of many, where they stay
    // however many follow, and found with a shift.
    class Made {
    public:
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        Node& operator[](size_t i) { return blocks_[i >> kShift][i & kMask]; }
        const Node& operator[](size_t i) const { return blocks_[i >> kShift][i & kMask]; }
        void push_back(Node&& n) {
            if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<Node[]>(kMask + 1));
            (*this)[size_++] = std::move(n);
        }
        void clear() {
            blocks_.clear();
            size_ = 0;
        }

    private:
        static constexpr size_t kShift = 10, kMask = (size_t(1) << kShift) - 1;
        std::vector<std::unique_ptr<Node[]>> blocks_;
        size_t size_ = 0;
    };
    Made made_;
    std::unordered_map<KeyId, StoredNode> stored_;  // stored keys the batch touched
    // Made keys by parent and name: open addressing over made_ (i + 1 in the
    // low half, the high half of the slot's hash above it; 0 a free slot), a
    // deleted key's slot kept and passed over.
    std::vector<uint64_t> madeIndex_;
    size_t madeIndexed_ = 0;
    void index(size_t i);
    void place(uint64_t entry);
    std::unordered_map<KeyId, KeyId> parents_;  // stored keys' parents, as looked up
    size_t goneStored_ = 0;
    size_t bytes_ = 0;  // stored keys deleted
};

}  // namespace platform::registry
