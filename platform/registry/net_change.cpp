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
    std::string_view storedName;  // in the pending node, the seen list or a level's read, all kept to the end
    // What reads have seen of the stored key, when they have.
    const Fingerprint* values = nullptr;
    int32_t subkeys = -1;
};

Fingerprint fingerprintOf(const std::vector<Pending::Row>& rows) {
    Fingerprint f;
    for (const Pending::Row& r : rows) f.add(r.name, r.type, r.data);
    return f;
}

class Builder {
public:
    Builder(Pending& pending, FileView& file, NetChange& out) : p_(pending), f_(file), out_(out) {}

    LONG run() {
        if (LONG e = f_.nextId(next_)) return e;
        // Stored keys in id order, so that the same batch always gives the same rows.
        std::vector<KeyId> touched;
        for (const auto& entry : p_.storedNodes()) touched.push_back(entry.first);
        std::sort(touched.begin(), touched.end());
        std::vector<Pair> pairs;
        for (KeyId id : touched) {
            const Pending::Node& n = p_.storedNodes().at(id);
            if (n.gone) continue;
            bool alive;
            if (LONG e = p_.storedAlive(id, alive)) return e;
            if (!alive) continue;
            if (n.valuesHeld) diffValues(id, n.stored, n.values);
            // Its children: a stored child deleted and made again is paired
            // with the made one; the rest go, and the other made ones are new.
            std::vector<KeyId> paired;
            for (KeyId gone : n.goneChildren) {
                const std::string_view name = p_.storedNodes().at(gone).name;
                if (KeyId made = p_.madeChild(id, name)) {
                    pairs.push_back({made, gone, name});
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
    // The values of `key` as the file holds them become `now`: rows kept in
    // their order as far as `now` keeps that order (each written only when
    // it differs), the rest removed, and what follows added in order. The
    // order the file then holds is that of `now`.
    void diffValues(KeyId key, const std::vector<FileValue>& stored, const std::vector<Pending::Row>& now) {
        size_t at = 0, i = 0;
        for (; i < now.size(); ++i) {
            size_t j = at;
            while (j < stored.size() && !text::equalsNoCase(stored[j].name, now[i].name)) ++j;
            if (j == stored.size()) break;
            for (size_t k = at; k < j; ++k) out_.removedValues.push_back({key, stored[k]});
            const FileValue& s = stored[j];
            const Pending::Row& r = now[i];
            if (s.name != r.name || s.type != r.type || s.data != r.data)
                out_.changedValues.push_back({s.row, s, std::string(r.name), r.type, std::string(r.data)});
            at = j + 1;
        }
        for (size_t k = at; k < stored.size(); ++k) out_.removedValues.push_back({key, stored[k]});
        for (; i < now.size(); ++i)
            out_.addedValues.push_back({key, std::string(now[i].name), now[i].type, std::string(now[i].data)});
    }

    // The live children made below a made key, in name order.
    std::vector<KeyId> liveChildren(const Pending::Node& n) const {
        std::vector<KeyId> out;
        for (KeyId c : n.madeChildren)
            if (!p_.madeNode(c).gone) out.push_back(c);
        auto before = [&](KeyId a, KeyId b) {
            return text::compareNoCase(p_.madeNode(a).name, p_.madeNode(b).name) < 0;
        };
        // A list is mostly written in its order, what was added after it.
        auto sorted = std::is_sorted_until(out.begin(), out.end(), before);
        if (sorted != out.end()) {
            std::sort(sorted, out.end(), before);
            std::inplace_merge(out.begin(), sorted, out.end(), before);
        }
        return out;
    }

    void insertTree(KeyId made, KeyId parent) {
        const Pending::Node& n = p_.madeNode(made);
        const KeyId id = next_++;
        out_.addedKeys.push_back({id, parent, std::string(n.name)});
        out_.madeAs.emplace_back(made, id);
        for (const Pending::Row& r : n.values)
            out_.addedValues.push_back({id, std::string(r.name), r.type, std::string(r.data)});
        for (KeyId c : liveChildren(n)) insertTree(c, id);
    }

    // Pairs a level at a time: what the reads have not seen of their stored
    // keys is read for the whole level at once.
    LONG runPairs(std::vector<Pair> level) {
        while (!level.empty()) {
            std::sort(level.begin(), level.end(), [](const Pair& a, const Pair& b) { return a.stored < b.stored; });
            std::vector<Fingerprint> now(level.size());
            std::vector<KeyId> needValues, needChildren;
            std::vector<SeenChildren> seen(level.size());
            std::vector<bool> seenKids(level.size());
            for (size_t i = 0; i < level.size(); ++i) {
                const Pair& pr = level[i];
                now[i] = fingerprintOf(p_.madeNode(pr.made).values);
                if (!pr.values || !(*pr.values == now[i])) needValues.push_back(pr.stored);
                seenKids[i] = pr.subkeys != 0 && f_.seen(pr.stored, seen[i]);  // none: nothing to see
                if (!seenKids[i] && pr.subkeys != 0) needChildren.push_back(pr.stored);
            }
            std::vector<KeyId> owners;
            std::vector<FileValue> values;
            if (LONG e = f_.valuesOf(needValues, owners, values)) return e;
            read_.emplace_back();
            std::vector<FileChild>& kids = read_.back();  // kept: the next level's pairs name into it
            if (LONG e = f_.childrenOf(needChildren, kids)) return e;
            std::vector<Pair> next;
            size_t v = 0, k = 0;
            std::vector<FileValue> stored;
            for (size_t i = 0; i < level.size(); ++i) {
                const Pair& pr = level[i];
                const Pending::Node& n = p_.madeNode(pr.made);
                out_.madeAs.emplace_back(pr.made, pr.stored);
                if (n.name != pr.storedName) out_.renamedKeys.emplace_back(pr.stored, n.name);
                if (!pr.values || !(*pr.values == now[i])) {
                    stored.clear();
                    while (v < owners.size() && owners[v] < pr.stored) ++v;
                    for (; v < owners.size() && owners[v] == pr.stored; ++v) stored.push_back(std::move(values[v]));
                    diffValues(pr.stored, stored, n.values);
                }
                // Its stored children, as seen or as read, against those made.
                struct Kid {
                    std::string_view name;
                    KeyId id;
                    const Fingerprint* values;
                    int32_t subkeys;
                };
                std::vector<Kid> storedKids;
                if (seenKids[i]) {
                    const SeenChildren& sc = seen[i];
                    for (size_t c = 0; c < sc.ids.size(); ++c)
                        storedKids.push_back({sc.names[c], sc.ids[c], sc.values ? &sc.values[c] : nullptr,
                                              sc.subkeys ? sc.subkeys[c] : -1});
                } else if (pr.subkeys != 0) {
                    while (k < kids.size() && kids[k].parent < pr.stored) ++k;
                    for (; k < kids.size() && kids[k].parent == pr.stored; ++k)
                        storedKids.push_back({kids[k].name, kids[k].id, nullptr, -1});
                }
                std::vector<KeyId> made = liveChildren(n);
                size_t s = 0, m = 0;
                while (s < storedKids.size() || m < made.size()) {
                    int order = s == storedKids.size() ? 1
                        : m == made.size()             ? -1
                                           : text::compareNoCase(storedKids[s].name, p_.madeNode(made[m]).name);
                    if (order == 0) {
                        const Kid& kid = storedKids[s++];
                        next.push_back({made[m++], kid.id, kid.name, kid.values, kid.subkeys});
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
