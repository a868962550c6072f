/*
 * Keeps record numbers sorted by the names they stand for, and finds places among them by halving.
 * Names are not stored but fetched from the owner's table at each comparison, so table and index
 * must change in step: a name altered while its record is listed can break the order the searches
 * rely on. The item source hands the same lookups to the list control through plain callbacks.
 */
#include "lists/name_index.h"

#include <algorithm>
#include <cstring>

int nameOrder(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Letters differing only in case fold to a difference of 0 and the loop goes on: "bob" and
        // "Bobby" tie for three bytes, then the shorter comes first.
        if (a[i] == b[i]) continue;
        int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (d) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

const NameIndex& of(void* context) { return *static_cast<const NameIndex*>(context); }

}  // namespace

// The source's context is this object's own address, so the index must stay where it was made.
NameIndex::NameIndex(NameOf nameOf, const void* owner)
    : nameOf_(nameOf),
      owner_(owner),
      source_{const_cast<NameIndex*>(this), [](void* c) { return static_cast<int>(of(c).size()); },
              [](void* c, int k, size_t* length) {
                  const char* name = of(c).nameAt(static_cast<size_t>(k));
                  *length = std::strlen(name);
                  return name;
              },
              [](void* c, const char* text, size_t length) {
                  return static_cast<int>(of(c).lowerBound({text, length}));
              },
              [](void* c, int first, int count, ITEMTEXT* out) {
                  for (int k = 0; k < count; ++k) {
                      const char* name = of(c).nameAt(static_cast<size_t>(first + k));
                      out[k] = {name, std::strlen(name)};
                  }
              }} {}

void NameIndex::order() {
    // The registry lists a list's keys in this order already: one look at
    // each pair of neighbours, and a sort only for a table that is not.
    for (size_t k = 1; k < records_.size(); ++k) {
        if (nameOrder(nameAt(k - 1), nameAt(k)) <= 0) continue;
        // The comparator gets record numbers, not places, so it asks nameOf_ directly. Stability
        // keeps equal names in table order.
        std::stable_sort(records_.begin(), records_.end(), [this](uint32_t a, uint32_t b) {
            return nameOrder(nameOf_(owner_, a), nameOf_(owner_, b)) < 0;
        });
        return;
    }
}

size_t NameIndex::lowerBound(std::string_view name) const {
    size_t lo = 0, hi = records_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (nameOrder(nameAt(mid), name) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

size_t NameIndex::upperBound(std::string_view name) const {
    size_t lo = 0, hi = records_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (nameOrder(nameAt(mid), name) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

size_t NameIndex::place(size_t record) const {
    const char* name = nameOf_(owner_, record);
    // Equal names stand side by side, so the run is walked until the record number itself matches.
    for (size_t k = lowerBound(name); k < records_.size() && nameOrder(nameAt(k), name) == 0; ++k)
        if (records_[k] == record) return k;
    return kNone;
}

size_t NameIndex::insert(size_t record) {
    // The record's name must already be in the table. With Ann, bob, Bob, carl, a new BOB goes to
    // place 3, where lowerBound would give 1.
    const size_t k = upperBound(nameOf_(owner_, record));
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(k), static_cast<uint32_t>(record));
    return k;
}

void NameIndex::eraseAt(size_t k) { records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(k)); }

// Follows eraseAt for the same record. From {2, 0, 1}, taking out record 0 leaves {2, 1}, which
// becomes {1, 0} here.
void NameIndex::erased(size_t record) {
    for (uint32_t& r : records_)
        if (r > record) --r;
}
