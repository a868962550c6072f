#include "lists/entry_merge.h"

#include "lists/same_name.h"

namespace {

template <class T>
const T* named(const std::vector<T>& items, const std::string& name) {
    for (const T& t : items)
        if (sameName(t.name.c_str(), name.c_str())) return &t;
    return nullptr;
}

bool same(const KeptValue* a, const KeptValue* b) { return a == b || (a && b && sameValue(*a, *b)); }
bool same(const KeptKey* a, const KeptKey* b) { return a == b || (a && b && sameKey(*a, *b)); }

// One item of the three: the side that changed it; theirs when both did
// differently, `clash` then set. Null: the item is not there.
template <class T>
const T* pick(const T* base, const T* mine, const T* theirs, bool& clash) {
    clash = false;
    if (same(mine, base)) return theirs;
    if (same(theirs, base) || same(theirs, mine)) return mine;
    clash = true;
    return theirs;
}

std::optional<KeptValue> copied(const KeptValue* v) { return v ? std::optional<KeptValue>(*v) : std::nullopt; }

void mergeValue(const KeptValue* base, const KeptValue* mine, const KeptValue* theirs, const SetKey& set, KeptKey& out,
                std::vector<ValueClash>& clashes) {
    bool clash;
    const KeptValue* v = pick(base, mine, theirs, clash);
    const std::string& name = (mine ? mine : theirs)->name;
    // The count is set from the members written, whoever changed it.
    if (set.count && sameName(name.c_str(), set.count)) v = mine ? mine : theirs, clash = false;
    if (clash) clashes.push_back({name, copied(mine), copied(theirs)});
    if (v) out.values.push_back(*v);
}

// Theirs, without the members I took out, with those I put in.
KeptKey mergeSet(const KeptKey* base, const KeptKey& mine, const KeptKey* theirs) {
    const std::vector<KeptKey> none;
    const std::vector<KeptKey>& was = base ? base->subkeys : none;
    KeptKey out{mine.name, mine.values, {}};
    for (const KeptKey& m : theirs ? theirs->subkeys : none)
        if (!named(was, m.name) || named(mine.subkeys, m.name)) out.subkeys.push_back(m);
    for (const KeptKey& m : mine.subkeys)
        if (!named(was, m.name) && !named(out.subkeys, m.name)) out.subkeys.push_back(m);
    return out;
}

void mergeSubkeys(const KeptKey& base, const KeptKey& mine, const KeptKey& theirs, const SetKey& set, KeptKey& out) {
    bool clash;
    for (const KeptKey& m : mine.subkeys) {
        const KeptKey* b = named(base.subkeys, m.name);
        const KeptKey* t = named(theirs.subkeys, m.name);
        if (set.key && sameName(m.name.c_str(), set.key)) out.subkeys.push_back(mergeSet(b, m, t));
        // The editor never changes a subkey it does not know: theirs stands.
        else if (const KeptKey* k = pick(b, &m, t, clash)) out.subkeys.push_back(*k);
    }
    for (const KeptKey& t : theirs.subkeys)
        if (!named(mine.subkeys, t.name))
            if (const KeptKey* k = pick(named(base.subkeys, t.name), static_cast<const KeptKey*>(nullptr), &t, clash))
                out.subkeys.push_back(*k);
}

void countMembers(const SetKey& set, KeptKey& out) {
    if (!set.key || !set.count) return;
    const KeptKey* members = named(out.subkeys, set.key);
    for (KeptValue& v : out.values)
        if (sameName(v.name.c_str(), set.count)) v.data = std::to_string(members ? members->subkeys.size() : 0);
}

}  // namespace

KeptKey mergeEntry(const KeptKey& base, const KeptKey& mine, const KeptKey& theirs, const SetKey& set,
                   std::vector<ValueClash>& clashes) {
    KeptKey out;
    out.name = mine.name;
    // Mine's order, as a rewrite of mine writes them; what only they added after.
    for (const KeptValue& m : mine.values)
        mergeValue(named(base.values, m.name), &m, named(theirs.values, m.name), set, out, clashes);
    for (const KeptValue& t : theirs.values)
        if (!named(mine.values, t.name)) mergeValue(named(base.values, t.name), nullptr, &t, set, out, clashes);
    mergeSubkeys(base, mine, theirs, set, out);
    countMembers(set, out);
    return out;
}
