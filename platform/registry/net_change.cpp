#include "platform/registry/net_change.h"

#include <algorithm>
#include <deque>
#include <string_view>

#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

// A key made in the batch under the name of a stored key the batch deleted:
// it stands in for that key, which keeps its row.
struct Pair {
    KeyId made;
    KeyId stored;
    bool sameName;  // letter case too: else the stored key is renamed
    // What reads have seen of the stored key, when they have.
    const Fingerprint* values = nullptr;
    int32_t subkeys = -1;
};

class Builder {
public:
    Builder(Pending& pending, FileView& file, NetChange& out) : p_(pending), f_(file), out_(out) {}

    LONG run() {
        if (LONG e = f_.nextId(next_)) return e;
        out_.madeAs.assign(p_.madeCount(), 0);
        p_.squeeze();
        // Stored keys in id order, so that the same batch always gives the same rows.
        std::vector<KeyId> touched;
        for (const auto& entry : p_.storedNodes()) touched.push_back(entry.first);
        std::sort(touched.begin(), touched.end());
        std::vector<Pair> pairs;
        for (KeyId id : touched) {
            const Pending::StoredNode& n = p_.storedNodes().at(id);
            if (n.gone) continue;
            bool alive;
            if (LONG e = p_.storedAlive(id, alive)) return e;
            if (!alive) continue;
            if (n.valuesHeld) diffValues(id, n.stored, n.values);
            else if (n.picked) pickedValues(id, n);
            // Its children: a stored child deleted and made again is paired
            // with the made one; the rest go, and the other made ones are new.
            std::vector<KeyId> paired;
            for (KeyId gone : n.goneChildren) {
                const std::string_view name = p_.storedNodes().at(gone).name;
                if (KeyId made = p_.madeChild(id, name)) {
                    pairs.push_back({made, gone, p_.madeNode(made).name == name});
                    paired.push_back(made);
                } else {
                    out_.removedTrees.push_back(gone);
                }
            }
            std::sort(paired.begin(), paired.end());
            for (KeyId made : n.madeChildren) {
                if (p_.madeNode(made).gone || std::binary_search(paired.begin(), paired.end(), made)) continue;
                insertTree(made, id);
            }
        }
        return runPairs(std::move(pairs));
    }

private:
    void becomes(KeyId made, KeyId as) { out_.madeAs[static_cast<size_t>(made - Pending::kFirstNew)] = as; }

    // The values of `key` as the file holds them become `now`: rows kept in
    // their order as far as `now` keeps that order (each written only when
    // it differs), the rest removed, and what follows added in order. The
    // order the file then holds is that of `now`.
    void diffValues(KeyId key, std::span<const FileValue> stored, std::span<const Pending::Row> now) {
        size_t at = 0, i = 0;
        for (; i < now.size(); ++i) {
            size_t j = at;
            while (j < stored.size() && !text::equalsNoCase(stored[j].name, now[i].name)) ++j;
            if (j == stored.size()) break;
            for (size_t k = at; k < j; ++k) out_.removedValues.push_back({key, stored[k]});
            const FileValue& s = stored[j];
            const Pending::Row& r = now[i];
            if (s.name != r.name || s.type != r.type || s.data != r.data)
                out_.changedValues.push_back({s.row, key, s, std::string(r.name), r.type, std::string(r.data)});
            at = j + 1;
        }
        for (size_t k = at; k < stored.size(); ++k) out_.removedValues.push_back({key, stored[k]});
        for (; i < now.size(); ++i)
            out_.addedValues.push_back({key, std::string(now[i].name), now[i].type, std::string(now[i].data)});
    }

    // The values of `key` the batch picked (the rest it left as they are):
    // each stored row picked is written where it differs, or removed when
    // nothing stands in it any more, and the values added follow in order.
    void pickedValues(KeyId key, const Pending::StoredNode& n) {
        std::vector<std::pair<int64_t, const Pending::Row*>> standing;
        for (const Pending::Row& r : n.values)
            if (r.row > 0) standing.emplace_back(r.row, &r);
        std::sort(standing.begin(), standing.end());
        std::vector<const FileValue*> met;
        for (const FileValue& s : n.stored) met.push_back(&s);
        std::sort(met.begin(), met.end(), [](const FileValue* a, const FileValue* b) { return a->row < b->row; });
        for (const FileValue* s : met) {
            auto at = std::lower_bound(standing.begin(), standing.end(), s->row,
                                       [](const auto& p, int64_t row) { return p.first < row; });
            if (at == standing.end() || at->first != s->row) {
                out_.removedValues.push_back({key, *s});
                continue;
            }
            const Pending::Row& r = *at->second;
            if (s->name != r.name || s->type != r.type || s->data != r.data)
                out_.changedValues.push_back({s->row, key, *s, std::string(r.name), r.type, std::string(r.data)});
        }
        for (const Pending::Row& r : n.values)
            if (r.row == 0 || r.row == Pending::kByName)
                out_.addedValues.push_back(
                    {key, std::string(r.name), r.type, std::string(r.data), r.row == Pending::kByName});
    }

    // The live children made below a made key, in name order, into `out`.
    void liveChildren(const Pending::Node& n, std::vector<KeyId>& out) const {
        out.clear();
        size_t inOrder = 0;  // of those out holds: the first were made in their order
        for (size_t i = 0; i < n.madeChildren.size(); ++i) {
            const KeyId c = n.madeChildren[i];
            if (p_.madeNode(c).gone) continue;
            out.push_back(c);
            if (i < n.inOrder) inOrder = out.size();
        }
        if (inOrder == out.size()) return;
        // A list is mostly written in its order, what was added after it.
        auto before = [&](KeyId a, KeyId b) {
            return text::compareNoCase(p_.madeNode(a).name, p_.madeNode(b).name) < 0;
        };
        const auto sorted = out.begin() + static_cast<std::ptrdiff_t>(inOrder);
        std::stable_sort(sorted, out.end(), before);
        std::inplace_merge(out.begin(), sorted, out.end(), before);
    }

    void insertTree(KeyId made, KeyId parent) {
        const Pending::Node& n = p_.madeNode(made);
        const KeyId id = next_++;
        out_.addedKeys.push_back({id, parent, std::string(n.name)});
        becomes(made, id);
        for (const Pending::Row& r : n.values)
            out_.addedValues.push_back({id, std::string(r.name), r.type, std::string(r.data)});
        std::vector<KeyId> kids;
        liveChildren(n, kids);
        for (KeyId c : kids) insertTree(c, id);
    }

    // Pairs a level at a time: what the reads have not seen of their stored
    // keys is read for the whole level at once. The pairs stay in the order
    // they were found, each list's in its order; only the few reads are
    // sorted by id, and found again by halving.
    LONG runPairs(std::vector<Pair> level) {
        std::vector<KeyId> made;
        std::vector<SeenChildren::Child> storedKids;
        while (!level.empty()) {
            std::vector<KeyId> needValues, needChildren;
            std::vector<SeenChildren> seen(level.size());
            std::vector<Fingerprint> now(level.size());
            for (size_t i = 0; i < level.size(); ++i) {
                Pair& pr = level[i];
                now[i] = Pending::valuesFingerprint(p_.madeNode(pr.made));
                if (!pr.values || !(*pr.values == now[i])) needValues.push_back(pr.stored);
                // None known to be below it: nothing to see.
                if (pr.subkeys != 0 && !f_.seen(pr.stored, seen[i])) {
                    needChildren.push_back(pr.stored);
                    pr.subkeys = -2;  // read below
                }
            }
            std::sort(needValues.begin(), needValues.end());
            std::sort(needChildren.begin(), needChildren.end());
            std::vector<KeyId> owners;
            std::vector<FileValue> values;
            if (LONG e = f_.valuesOf(needValues, owners, values)) return e;
            read_.emplace_back();
            std::vector<FileChild>& kids = read_.back();  // kept: the next level's pairs name into it
            if (LONG e = f_.childrenOf(needChildren, kids)) return e;
            std::vector<Pair> next;
            for (size_t i = 0; i < level.size(); ++i) {
                const Pair& pr = level[i];
                const Pending::Node& n = p_.madeNode(pr.made);
                becomes(pr.made, pr.stored);
                if (!pr.sameName) out_.renamedKeys.emplace_back(pr.stored, n.name);
                if (!pr.values || !(*pr.values == now[i])) {
                    auto first = std::lower_bound(owners.begin(), owners.end(), pr.stored);
                    auto last = std::upper_bound(first, owners.end(), pr.stored);
                    diffValues(pr.stored,
                               std::span<const FileValue>(values.data() + (first - owners.begin()),
                                                          static_cast<size_t>(last - first)),
                               n.values);
                }
                // Its stored children, as seen or as read, against those made.
                storedKids.clear();
                if (pr.subkeys == -2) {
                    auto k = std::lower_bound(kids.begin(), kids.end(), pr.stored,
                                              [](const FileChild& c, KeyId p) { return c.parent < p; });
                    for (; k != kids.end() && k->parent == pr.stored; ++k)
                        storedKids.push_back({k->name, k->id, nullptr, -1});
                } else if (pr.subkeys != 0) {
                    const SeenChildren& sc = seen[i];
                    for (size_t c = 0; c < sc.size; ++c) storedKids.push_back(sc[c]);
                }
                liveChildren(n, made);
                size_t s = 0, m = 0;
                while (s < storedKids.size() || m < made.size()) {
                    int order = s == storedKids.size() ? 1
                        : m == made.size()             ? -1
                                           : text::compareNoCase(storedKids[s].name, p_.madeNode(made[m]).name);
                    if (order == 0) {
                        const SeenChildren::Child& kid = storedKids[s++];
                        const KeyId twin = made[m++];
                        next.push_back({twin, kid.id, p_.madeNode(twin).name == kid.name, kid.values, kid.subkeys});
                    } else if (order < 0) {
                        out_.removedTrees.push_back(storedKids[s++].id);
                    } else {
                        insertTree(made[m++], pr.stored);
                    }
                }
            }
            level = std::move(next);
        }
        return ERROR_SUCCESS;
    }

    Pending& p_;
    FileView& f_;
    NetChange& out_;
    KeyId next_ = 0;
    std::deque<std::vector<FileChild>> read_;  // what each level read of the file
};

}  // namespace

LONG netChange(Pending& pending, FileView& file, NetChange& out) {
    out = NetChange{};
    return Builder(pending, file, out).run();
}

}  // namespace platform::registry
