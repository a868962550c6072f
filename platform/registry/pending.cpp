#include "platform/registry/pending.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/text/no_case.h"

namespace platform::registry {

std::string_view Pending::keep(std::string_view s) {
    if (s.empty()) return {};
    char* at = text_.take(s.size());
    std::memcpy(at, s.data(), s.size());
    return {at, s.size()};
}

// Full rows first try to grow by one where they lie. When other rows were handed out since, they
// move to twice the room, say from 3 to 6, so pointers into them do not outlast a call.
Pending::Row& Pending::append(Rows& rows, const Row& r) {
    if (rows.size_ == rows.capacity_ && rows.data_ && rowRoom_.extend(rows.data_, rows.capacity_)) {
        ++rows.capacity_;
    } else if (rows.size_ == rows.capacity_) {
        const uint32_t capacity = std::max<uint32_t>(1, 2 * rows.capacity_);
        Row* room = rowRoom_.take(capacity);
        std::copy(rows.begin(), rows.end(), room);
        rows.data_ = room;
        rows.capacity_ = capacity;
    }
    rows.data_[rows.size_] = r;
    return rows.data_[rows.size_++];
}

void Pending::clear() {
    text_.clear();
    rowRoom_.clear();
    made_.clear();
    stored_.clear();
    madeIndex_.clear();
    madeIndexed_ = 0;
    parents_.clear();
    goneStored_ = 0;
    bytes_ = 0;
    valueNames_.clear();
    holed_.clear();
    madeFrom_ = 0;
}

uint64_t Pending::slot(KeyId parent, std::string_view name) {
    return text::hashNoCase(name, static_cast<uint64_t>(parent));
}

Pending::StoredNode* Pending::storedNode(KeyId id) {
    auto it = stored_.find(id);
    return it == stored_.end() ? nullptr : &it->second;
}

Pending::Node& Pending::nodeOf(KeyId id) {
    if (isNew(id)) return made_[static_cast<size_t>(id - kFirstNew)];
    return stored_[id];
}

// Two places to look: the parent's children made in order, by halving, then the index for the
// others. Children of a stored key are all in the index.
KeyId Pending::madeChild(KeyId parent, std::string_view name) const {
    if (isNew(parent) && static_cast<size_t>(parent - kFirstNew) < made_.size()) {
        const Node& p = madeNode(parent);
        auto first = p.madeChildren.begin(), last = first + p.inOrder;
        auto it = std::lower_bound(first, last, name, [this](KeyId c, std::string_view n) {
            return text::compareNoCase(madeNode(c).name, n) < 0;
        });
        // Names made in order are all different, the gone ones too; one
        // made again after it went is in the index.
        if (it != last && !madeNode(*it).gone && text::equalsNoCase(madeNode(*it).name, name)) return *it;
        if (p.inOrder == p.madeChildren.size()) return 0;
    }
    if (madeIndex_.empty()) return 0;
    const size_t mask = madeIndex_.size() - 1;
    const uint64_t tag = slot(parent, name) >> 32;
    // A free slot ends the search, which is why a deleted key's entry stays: freeing it would cut
    // off those placed after it. The tag only sorts out most entries, so parent and name are
    // compared too.
    for (size_t at = tag & mask; madeIndex_[at]; at = (at + 1) & mask) {
        if (madeIndex_[at] >> 32 != tag) continue;
        const size_t i = (madeIndex_[at] & 0xffffffffu) - 1;
        const Node& n = made_[i];
        if (n.parent == parent && !n.gone && text::equalsNoCase(n.name, name)) return kFirstNew + static_cast<KeyId>(i);
    }
    return 0;
}

// A slot's place comes from the high half of the hash it keeps, so that the
// table grows without a look at the keys.
void Pending::index(size_t i) {
    // At least half the slots stay free, so that probing always meets a free one and ends. The
    // table starts at 64; the 33rd entry (2 * 33 > 64) takes it to 128.
    if (2 * (madeIndexed_ + 1) > madeIndex_.size()) {
        std::vector<uint64_t> old = std::move(madeIndex_);
        madeIndex_.assign(std::max<size_t>(64, 2 * old.size()), 0);
        for (uint64_t entry : old)
            if (entry) place(entry);
    }
    const Node& n = made_[i];
    // The place in made_ is stored plus one, so that the first key's entry cannot be taken for a
    // free slot.
    place((slot(n.parent, n.name) >> 32 << 32) | (i + 1));
    ++madeIndexed_;
}

void Pending::place(uint64_t entry) {
    const size_t mask = madeIndex_.size() - 1;
    size_t at = (entry >> 32) & mask;
    while (madeIndex_[at]) at = (at + 1) & mask;
    madeIndex_[at] = entry;
}

// Walks from the key up to the root, stopping at the first one deleted. With B below A and A
// deleted, B itself bears no mark, but the step to A finds it gone. Without deletions there is no
// walk, and the file is not asked whether the key exists.
LONG Pending::storedAlive(KeyId id, bool& out) {
    out = true;
    if (goneStored_ == 0) return ERROR_SUCCESS;
    for (KeyId at = id; at && at != kRootId;) {
        if (const Node* n = storedNode(at); n && n->gone) {
            out = false;
            return ERROR_SUCCESS;
        }
        // Each parent is asked of the file once per batch and then remembered.
        auto known = parents_.find(at);
        if (known == parents_.end()) {
            KeyId parent;
            std::string name;
            LONG e = file_.keyOf(at, parent, name);
            if (e == ERROR_FILE_NOT_FOUND) {
                out = false;
                return ERROR_SUCCESS;
            }
            if (e) return e;
            known = parents_.emplace(at, parent).first;
        }
        at = known->second;
    }
    return ERROR_SUCCESS;
}

// Climbs through the made keys to the first stored one, where storedAlive takes over.
LONG Pending::madeAlive(KeyId id, bool& out) {
    KeyId at = id;
    while (isNew(at)) {
        const Node& n = madeNode(at);
        if (n.gone) {
            out = false;
            return ERROR_SUCCESS;
        }
        at = n.parent;
    }
    return storedAlive(at, out);
}

LONG Pending::exists(KeyId id, bool& out) {
    if (isNew(id)) {
        // An id beyond the last key made belongs to nothing in this batch, and made_ must not be
        // indexed with it.
        if (static_cast<size_t>(id - kFirstNew) >= made_.size()) {
            out = false;
            return ERROR_SUCCESS;
        }
        return madeAlive(id, out);
    }
    if (LONG e = file_.exists(id, out)) return e;
    if (!out) return ERROR_SUCCESS;
    return storedAlive(id, out);
}

LONG Pending::child(KeyId parent, std::string_view name, KeyId& out) {
    // The made key comes first: after a delete and a create under the same name, the file still
    // holds the old one.
    if (KeyId m = madeChild(parent, name)) {
        out = m;
        return ERROR_SUCCESS;
    }
    if (isNew(parent)) return ERROR_FILE_NOT_FOUND;
    KeyId found;
    if (LONG e = file_.child(parent, name, found)) return e;
    // The parent is live (its handle says so), so only the child itself can
    // have been deleted.
    if (goneStored_) {
        if (const Node* n = storedNode(found); n && n->gone) return ERROR_FILE_NOT_FOUND;
    }
    out = found;
    return ERROR_SUCCESS;
}

// An entry in stored_ is not enough, since one is also made when only the key's values are
// written.
bool Pending::holdsChildren(KeyId key) const {
    if (isNew(key)) return true;
    auto it = stored_.find(key);
    return it != stored_.end() && (!it->second.madeChildren.empty() || !it->second.goneChildren.empty());
}

bool Pending::holdsValues(KeyId key) const {
    if (isNew(key)) return true;
    auto it = stored_.find(key);
    return it != stored_.end() && (it->second.valuesHeld || it->second.picked);
}

LONG Pending::children(KeyId parent, std::vector<std::string>& names, std::vector<KeyId>* ids) {
    names.clear();
    if (ids) ids->clear();
    struct Item {
        std::string_view name;
        KeyId id;
    };
    std::vector<Item> items;
    // For a stored key this also makes the entry that stored_.at(parent) relies on just below.
    const Node& n = nodeOf(parent);
    static const std::vector<KeyId> none;
    const std::vector<KeyId>& goneChildren = isNew(parent) ? none : stored_.at(parent).goneChildren;
    for (KeyId c : n.madeChildren)
        if (!madeNode(c).gone) items.push_back({madeNode(c).name, c});
    std::vector<std::string> storedNames;
    std::vector<KeyId> storedIds;
    if (!isNew(parent)) {
        if (LONG e = file_.children(parent, storedNames, storedIds)) return e;
        std::unordered_set<KeyId> gone(goneChildren.begin(), goneChildren.end());
        for (size_t i = 0; i < storedIds.size(); ++i)
            if (!gone.count(storedIds[i])) items.push_back({storedNames[i], storedIds[i]});
    }
    // The items' names are views into storedNames and the batch's text, so neither may change
    // until they are copied out.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return text::compareNoCase(a.name, b.name) < 0; });
    for (const Item& i : items) {
        names.emplace_back(i.name);
        if (ids) ids->push_back(i.id);
    }
    return ERROR_SUCCESS;
}

// Opens the key when a live one of that name exists, leaving `created` false. Under a made parent
// with "a" and "c", "d" sorts last and needs no look-up; a "b" after it goes to the index, and so
// does every later child, as inOrder then stays behind the number of children.
LONG Pending::create(KeyId parent, std::string_view name, KeyId& out, bool& created) {
    created = false;
    Node* made = isNew(parent) ? &made_[static_cast<size_t>(parent - kFirstNew)] : nullptr;
    // After every child made so far, all in order: there is none of this name.
    const bool next = made && made->inOrder == made->madeChildren.size() &&
        (made->madeChildren.empty() || text::compareNoCase(name, madeNode(made->madeChildren.back()).name) > 0);
    if (!next) {
        LONG e = child(parent, name, out);
        if (e != ERROR_FILE_NOT_FOUND) return e;
    }
    const KeyId id = kFirstNew + static_cast<KeyId>(made_.size());
    Node n;
    n.parent = parent;
    n.name = keep(name);
    n.made = true;
    // Nothing in the file belongs to a made key, so its empty list is already the whole one.
    n.valuesHeld = true;
    made_.push_back(std::move(n));
    // `made` still points at the parent here, because made_ never moves its nodes when it grows.
    if (next) ++made->inOrder;
    else index(made_.size() - 1);
    // The node, its name, its place among its parent's children, and for
    // one out of order its slots in the index (half of them free).
    bytes_ += sizeof(Node) + name.size() + sizeof(KeyId) + (next ? 0 : 2 * sizeof(uint64_t));
    nodeOf(parent).madeChildren.push_back(id);
    out = id;
    created = true;
    return ERROR_SUCCESS;
}

// Marks the key alone. What lies below it keeps its own state and counts as deleted through
// madeAlive or storedAlive.
LONG Pending::deleteTree(KeyId id) {
    if (isNew(id)) {
        Node& n = made_[static_cast<size_t>(id - kFirstNew)];
        if (n.gone) return ERROR_SUCCESS;
        n.gone = true;
        return ERROR_SUCCESS;  // its slot stays; a look-up passes over it
    }
    KeyId parent;
    std::string name;
    // Asked before an entry is made, so a failed read leaves the batch as it was.
    if (LONG e = file_.keyOf(id, parent, name)) return e;
    Node& n = stored_[id];
    if (n.gone) return ERROR_SUCCESS;
    n.gone = true;
    n.parent = parent;
    n.name = keep(name);
    parents_.emplace(id, parent);
    // From the first deletion on, storedAlive walks the parents and child checks what the file
    // returns.
    ++goneStored_;
    // children() leaves out the ids listed here, and the commit pairs them with made keys of the
    // same name. The reference `n` survives a new entry for the parent, as unordered_map does not
    // move its elements.
    stored_[parent].goneChildren.push_back(id);
    return ERROR_SUCCESS;
}

}  // namespace platform::registry
