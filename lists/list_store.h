// One driver for the four list stores (mappings, users, groups, MIME types).
// A list is a key below the root holding its count, as decimal text, and one
// subkey per entry, named by the entry; an entry's key holds text values and,
// for a group, a subkey of member names. Each list is described by a table
// (ListDesc, EntryDesc) and loaded and saved by the one ListStore.
//
// The load reads the count, then that many entries in the key's order; a
// failure shows the registry error message and keeps what loaded completely,
// and a count that is not a plain number loads nothing and leaves the list
// incomplete.
//
// The store knows which records this administrator changed since the base
// (the load, or the last save): a record added, edited, renamed, deleted or
// changed for another page keeps a copy of its entry as stored at the base,
// made when it first changes, so that an untouched list is held once. The
// save, in the round's batch, merges only those records into the hive as it
// is now (lists/entry_merge.h) and leaves every other entry as it lies; a
// list that did not load completely is not saved at all.
#pragma once

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lists/entry_merge.h"
#include "lists/load_failure.h"
#include "lists/name_index.h"
#include "lists/roster.h"
#include "lists/unknown_data.h"
#include "pages/registry_error.h"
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
    // Merges the records changed since the base into the hive as it is now:
    // nothing when none changed or the list is incomplete.
    void save();
    // Deletes the list's key and writes every live record anew, what a save
    // leaves when nobody else wrote (nothing when incomplete).
    void rewrite();
    // A round was committed: the base is what the hive holds now.
    void saved();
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
    size_t append();
    // Record `i` is about to change (in its editor): its base is kept.
    void changing(size_t i);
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
    bool carryPrincipal(size_t i, const char* from, const char* to);
    bool dropPrincipal(size_t i, const char* name);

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
    virtual size_t newRecord() = 0;
    virtual bool carryIn(size_t i, const char* from, const char* to) = 0;
    virtual bool dropsPrincipals() const = 0;
    virtual bool dropIn(size_t i, const char* name) = 0;
    virtual void clear() = 0;
    virtual void reserve(size_t n) = 0;
    // Reads the entry `name` from its open key, named `keyName` below the
    // root key, and appends it: 0, or the failure of a read, when nothing is
    // appended and `what` says which value failed and how.
    virtual LONG readEntry(HKEY key, const char* name, const std::string& keyName, std::string& what) = 0;
    // Record `i` as writing it stores it: its key's name, values and subkeys.
    virtual KeptKey stored(size_t i) const = 0;
    virtual SetKey setKey() const = 0;
    // How the page names a value of an entry ("password"), and whether it is
    // a secret shown as ********.
    virtual std::string valueWord(const std::string& value) const = 0;
    virtual bool secret(const std::string& value) const = 0;
    // Record `i` differs from its stored entry `stored` from the load on.
    void changedAtLoad(size_t i, const KeptKey& stored);
    // Takes record `i` out of the table, true, or marks it dead, false.
    virtual bool erase(size_t i) = 0;

private:
    struct Tally;
    void read();
    void forgetChanges();
    void noteStrays(HKEY key);
    void merge(HKEY key, const KeptKey* base, const KeptKey* mine, Tally& tally);
    void mergeAdded(HKEY key, const KeptKey& mine, Tally& tally);
    void mergeDeleted(HKEY key, const KeptKey& base, Tally& tally);
    void mergeEdited(HKEY key, const KeptKey& base, const KeptKey& mine);
    void noteClashes(const KeptKey& entry, const std::vector<ValueClash>& clashes);
    void noteEntry(const std::string& name, const KeptKey* mine, const KeptKey* theirs, long count,
                   const std::string& drop);
    std::string shown(const KeptKey* entry) const;
    std::string shown(const KeptValue* value) const;
    void dropStrays(HKEY key, Tally& tally);
    HKEY openForSave(bool& made);
    long liveRecords() const;
    void stop(HKEY key, const std::string& what);
    void noKey();
    std::string path() const;
    std::string keyName() const;  // "\\Users": the list's key as the box names it

    ListDesc list_;
    NameIndex names_;
    bool incomplete_ = false;
    long surplus_ = 0;
    std::unique_ptr<KeptKey> unknown_;  // the list key's values besides its count
    // The records changed since the base, each with its entry as stored
    // then; null for one added since.
    std::map<size_t, std::unique_ptr<KeptKey>> changed_;
    // The bases of records deleted and taken out of the table.
    std::vector<KeptKey> gone_;
    // Entries the load passed over that the first save removes: those
    // beyond the count (not counted) and those stored dead (counted).
    struct Stray {
        std::string name;
        bool counted;
    };
    std::vector<Stray> strays_;
};

// One text value of an entry's key: its name, how many bytes the loader
// reads of it, and the entry's field it is kept in.
template <class Entry>
struct EntryText {
    const char* name;
    DWORD limit;
    char* (*field)(Entry&);
    size_t capacity;             // of the field, the NUL counted
    const char* word = nullptr;  // as the page names it ("password"); null: the name in lower case
    bool secret = false;         // shown as ********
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
    // The subkeys the entry holds besides what it kept unknown, as stored.
    void (*moreKeys)(const Entry& e, std::vector<KeptKey>& out) = nullptr;
    // The subkey whose subkeys merge as a set, and the value counting them.
    SetKey set = {};
    // Whether the stored entry holds more than the record loaded (members
    // past their count): the first save writes it as the record holds it.
    bool (*strays)(const Entry& e) = nullptr;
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
    bool namesPrincipal(size_t i, const char* name) const override {
        return entry_.refs && entry_.refs->names(*table_[i], name);
    }
    std::span<const char* const> entryValues() const override { return known_; }
    std::span<const char* const> entryKeys() const override { return entry_.keys; }

protected:
    size_t newRecord() override {
        table_.push_back(std::make_unique<Entry>());
        return table_.size() - 1;
    }
    bool carryIn(size_t i, const char* from, const char* to) override {
        return entry_.refs && entry_.refs->carry(*table_[i], from, to);
    }
    bool dropsPrincipals() const override { return entry_.refs && entry_.refs->drop; }
    bool dropIn(size_t i, const char* name) override { return entry_.refs->drop(*table_[i], name); }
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

    LONG readEntry(HKEY key, const char* name, const std::string& keyName, std::string& what) override {
        auto e = std::make_unique<Entry>();
        for (const EntryText<Entry>& t : entry_.texts) {
            DWORD limit = t.limit;
            char* field = t.field(*e);
            if (LONG read = RegQueryValueExA(key, t.name, nullptr, nullptr, reinterpret_cast<LPBYTE>(field), &limit)) {
                what = valueFailure(key, keyName.c_str(), t.name, read, t.limit);
                return read;
            }
            // A value read to the field's whole size lacks its NUL: the last byte goes.
            field[t.capacity - 1] = '\0';
        }
        if (entry_.readMore)
            if (LONG read = entry_.readMore(key, *e)) {
                what = setFailure(key, keyName, entry_.set, read);
                return read;
            }
        if (LONG read = readUnknown(key, known_, entry_.keys, false, e->unknown)) {
            what = unreadable(keyName, read);
            return read;
        }
        std::strncpy(entry_.name(*e), name, entry_.nameCapacity - 1);
        KeptKey stored;
        const bool strays = entry_.strays && entry_.strays(*e);
        if (strays) {
            stored.name = name;
            if (LONG read = readKey(key, stored)) {
                what = unreadable(keyName, read);
                return read;
            }
        }
        table_.push_back(std::move(e));
        if (strays) changedAtLoad(table_.size() - 1, stored);
        return ERROR_SUCCESS;
    }

    KeptKey stored(size_t i) const override {
        Entry& e = *table_[i];
        std::vector<NamedText> values;
        for (const EntryText<Entry>& t : entry_.texts) values.push_back({t.name, t.field(e)});
        std::string scratch;
        if (entry_.moreText) values.push_back({entry_.moreName, entry_.moreText(e, scratch)});
        KeptKey out;
        out.name = entry_.name(e);
        keptForm(e.unknown.get(), values, out);
        if (entry_.moreKeys) entry_.moreKeys(e, out.subkeys);
        return out;
    }
    SetKey setKey() const override { return entry_.set; }
    std::string valueWord(const std::string& value) const override {
        const EntryText<Entry>* t = text(value);
        if (t && t->word) return t->word;
        std::string word = value;
        for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return word;
    }
    bool secret(const std::string& value) const override {
        const EntryText<Entry>* t = text(value);
        return t && t->secret;
    }

private:
    const EntryText<Entry>* text(const std::string& value) const {
        for (const EntryText<Entry>& t : entry_.texts)
            if (value == t.name) return &t;
        return nullptr;
    }

    EntryDesc<Entry> entry_;
    std::vector<std::unique_ptr<Entry>>& table_;
    std::vector<const char*> known_;  // the values the editor reads and writes
};
