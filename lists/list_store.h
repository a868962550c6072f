// One driver for the four list stores (mappings, users, groups, MIME types).
// A list is a key below the root holding its count, as decimal text, and one
// subkey per entry, named by the entry; an entry's key holds text values and,
// for a group, a subkey of member names. Each list is described by a table
// (ListDesc, EntryDesc) and loaded and saved by the one ListStore.
//
// The load reads the count, then that many entries in the key's order; a
// failure shows the registry error message and keeps what loaded completely,
// and a count that is not a plain number loads nothing and leaves the list
// incomplete. The save deletes the list's key and writes it anew from the
// table, keeping what each entry's key held that the editor does not know,
// unless the list did not load completely: then the key stays as stored.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lists/name_index.h"
#include "lists/roster.h"
#include "lists/unknown_data.h"
#include "platform/win32.h"

// A list as stored: its key and its count.
struct ListDesc {
    const char* key;        // below the root key: "Users"
    const char* countName;  // the value holding the count: "Number of Users"
    char* count;            // the count's text in KELVADDATA (RECORDFIELD)
    size_t countCapacity;   // of that field, the NUL counted
    DWORD digits;           // the loader reads the count with this many bytes: at most so many digits
    DWORD nameLimit;        // an entry's name is read with this many bytes, its NUL counted
    ListKind kind;          // which list: a change of the users' or groups' names marks the principals
};

// A text field of a list's entry and its size, for a row: ENTRYFIELD(UserEntry, password).
#define ENTRYFIELD(Entry, member) [](Entry& e) { return e.member; }, sizeof Entry::member

class ListStore {
public:
    explicit ListStore(const ListDesc& list)
        : list_(list),
          names_([](const void* s, size_t i) { return static_cast<const ListStore*>(s)->nameAt(i); }, this) {
        enrollList(list.kind, *this);
    }
    virtual ~ListStore() = default;
    ListStore(const ListStore&) = delete;
    ListStore& operator=(const ListStore&) = delete;

    const ListDesc& desc() const { return list_; }

    // Loads the list's key into the table, which it empties first, and
    // indexes the names of what loaded.
    void load();
    // Writes the table over the list's key (nothing when incomplete).
    void save();
    // The loaders did not run: the list is incomplete when its key exists.
    void notLoaded();
    // The key exists but was not read completely: the page shows what
    // loaded and changes nothing.
    bool incomplete() const { return incomplete_; }
    // Entry subkeys the load found beyond the count: the server does not
    // read them, and a save removes them.
    long surplus() const { return surplus_; }
    // The count as a number, and written back as text after a change.
    long count() const;
    void setCount(long n);

    // The table's records, in their order; a record may be dead (a deleted
    // group's stays in the table, marked) and is then passed over.
    virtual size_t records() const = 0;
    virtual const char* nameAt(size_t i) const = 0;
    virtual bool liveAt(size_t i) const = 0;
    // A new record, zeroed, after the last; its position. Named, it goes
    // into the index by whoever named it.
    virtual size_t append() = 0;
    // Takes record `i` out of the list and its index (or marks it dead) and
    // counts one less.
    void remove(size_t i);

    // The live records in the order of the page's sorted list: made as the
    // list loads, kept by remove(), and told of a record named anew by the
    // one who named it (insert(); a rename takes the record's place() before
    // and, after, erases it there and inserts it again).
    NameIndex& names() { return names_; }
    const NameIndex& names() const { return names_; }

    // The principals the records name (a group its members, a mapping its
    // "Authorized User"), letter case ignored: whether record `i` names
    // `name`; gives `from` as `to` where it names `from`; takes `name` out,
    // unless the list keeps the names of deleted principals. The two that
    // change a record tell whether they did. Nothing for a list that names none.
    virtual bool namesPrincipal(size_t i, const char* name) const = 0;
    virtual bool carryPrincipal(size_t i, const char* from, const char* to) = 0;
    virtual bool dropPrincipal(size_t i, const char* name) = 0;

    // The values and subkeys of an entry's key that the editor reads and
    // writes; whatever else an entry's key holds it keeps without showing.
    virtual std::span<const char* const> entryValues() const = 0;
    virtual std::span<const char* const> entryKeys() const = 0;

    // The first live record named `name` exactly, or -1.
    long find(const char* name) const;
    // True when a live record other than `except` is named `name`, letter
    // case ignored, as the registry's keys compare.
    bool named(const char* name, long except) const;

protected:
    virtual void clear() = 0;
    virtual void reserve(size_t n) = 0;
    // Reads the entry `name` from its open key and appends it: 0, or the
    // failure of a read, when nothing is appended.
    virtual LONG readEntry(HKEY key, const char* name) = 0;
    // Writes record `i` into its open, new key.
    virtual void writeEntry(HKEY key, size_t i) const = 0;
    // Takes record `i` out of the table, true, or marks it dead, false.
    virtual bool erase(size_t i) = 0;

private:
    void read();
    long liveRecords() const;
    void stop(HKEY key);
    void noKey();
    std::string path() const;

    ListDesc list_;
    NameIndex names_;
    bool incomplete_ = false;
    long surplus_ = 0;
    std::unique_ptr<KeptKey> unknown_;  // the list key's values besides its count
};

// One text value of an entry's key: its name, how many bytes the loader
// reads of it, and the entry's field it is kept in.
template <class Entry>
struct EntryText {
    const char* name;
    DWORD limit;
    char* (*field)(Entry&);
    size_t capacity;  // of the field, the NUL counted
};

// How an entry names principals: the three operations of ListStore on one
// entry (namesPrincipal, carryPrincipal, dropPrincipal); `drop` null when
// the entry keeps a deleted principal's name.
template <class Entry>
struct PrincipalRefs {
    bool (*names)(const Entry& e, const char* name);
    bool (*carry)(Entry& e, const char* from, const char* to);
    bool (*drop)(Entry& e, const char* name) = nullptr;
};

// An entry as stored: its name's field, its text values in the order they
// are written, and what a list needs besides (the members of a group).
template <class Entry>
struct EntryDesc {
    char* (*name)(Entry&);
    size_t nameCapacity;
    std::span<const EntryText<Entry>> texts;
    // The subkeys an entry's key holds that are the editor's own.
    std::span<const char* const> keys = {};
    // Reads what the entry holds besides its texts; 0 or the failure.
    LONG (*readMore)(HKEY key, Entry& e) = nullptr;
    // A value besides the texts to write: its name, and its text in `scratch`.
    const char* (*moreText)(const Entry& e, std::string& scratch) = nullptr;
    const char* moreName = nullptr;
    // Writes what the entry holds besides its values.
    void (*writeMore)(HKEY key, const Entry& e) = nullptr;
    // A dead record (null: every record lives), and how a delete marks one
    // (null: a delete takes the record out of the table).
    bool (*live)(const Entry& e) = nullptr;
    void (*markDead)(Entry& e) = nullptr;
    // How an entry names principals (null: it names none).
    const PrincipalRefs<Entry>* refs = nullptr;
};

// The store of one list whose table is `table`.
template <class Entry>
class EntryStore final : public ListStore {
public:
    EntryStore(const ListDesc& list, const EntryDesc<Entry>& entry, std::vector<std::unique_ptr<Entry>>& table)
        : ListStore(list), entry_(entry), table_(table) {
        for (const EntryText<Entry>& t : entry_.texts) known_.push_back(t.name);
        if (entry_.moreName) known_.push_back(entry_.moreName);
    }

    size_t records() const override { return table_.size(); }
    const char* nameAt(size_t i) const override { return entry_.name(*table_[i]); }
    bool liveAt(size_t i) const override { return !entry_.live || entry_.live(*table_[i]); }
    size_t append() override {
        table_.push_back(std::make_unique<Entry>());
        return table_.size() - 1;
    }
    bool namesPrincipal(size_t i, const char* name) const override {
        return entry_.refs && entry_.refs->names(*table_[i], name);
    }
    bool carryPrincipal(size_t i, const char* from, const char* to) override {
        return entry_.refs && entry_.refs->carry(*table_[i], from, to);
    }
    bool dropPrincipal(size_t i, const char* name) override {
        return entry_.refs && entry_.refs->drop && entry_.refs->drop(*table_[i], name);
    }
    std::span<const char* const> entryValues() const override { return known_; }
    std::span<const char* const> entryKeys() const override { return entry_.keys; }

protected:
    void clear() override { table_.clear(); }
    void reserve(size_t n) override { table_.reserve(n); }
    bool erase(size_t i) override {
        if (entry_.markDead) {
            entry_.markDead(*table_[i]);
            return false;
        }
        table_.erase(table_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }

    LONG readEntry(HKEY key, const char* name) override {
        auto e = std::make_unique<Entry>();
        for (const EntryText<Entry>& t : entry_.texts) {
            DWORD limit = t.limit;
            char* field = t.field(*e);
            if (LONG read = RegQueryValueExA(key, t.name, nullptr, nullptr, reinterpret_cast<LPBYTE>(field), &limit))
                return read;
            // A value read to the field's whole size lacks its NUL: the last byte goes.
            field[t.capacity - 1] = '\0';
        }
        if (entry_.readMore)
            if (LONG read = entry_.readMore(key, *e)) return read;
        if (LONG read = readUnknown(key, known_, entry_.keys, false, e->unknown)) return read;
        std::strncpy(entry_.name(*e), name, entry_.nameCapacity - 1);
        table_.push_back(std::move(e));
        return ERROR_SUCCESS;
    }

    void writeEntry(HKEY key, size_t i) const override {
        Entry& e = *table_[i];
        // Made once for the whole list: a save writes a million entries.
        std::vector<NamedText>& values = entryValues_;
        values.clear();
        for (const EntryText<Entry>& t : entry_.texts) values.push_back({t.name, t.field(e)});
        std::string& scratch = scratch_;
        if (entry_.moreText) values.push_back({entry_.moreName, entry_.moreText(e, scratch)});
        writeKept(key, e.unknown.get(), values);
        if (entry_.writeMore) entry_.writeMore(key, e);
    }

private:
    EntryDesc<Entry> entry_;
    std::vector<std::unique_ptr<Entry>>& table_;
    std::vector<const char*> known_;  // the values the editor reads and writes
    mutable std::vector<NamedText> entryValues_;
    mutable std::string scratch_;
};
