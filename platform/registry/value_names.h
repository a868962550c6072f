// A key's values found by name, for a batch that writes many of them: where
// each name's latest row lies among the key's rows, letter case ignored.
// Open addressing over the rows' places; the table does not hold the names,
// it asks the caller for the name at a place, and so it stays valid while
// the rows grow and move, as long as their places stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/no_case.h"

namespace platform::registry {

class ValueNames {
public:
    static constexpr size_t kMissing = SIZE_MAX;

    // The hash of `name` with the ASCII letters folded, as the names compare.
    static uint64_t hashOf(std::string_view name);

    // The slot of the row named `name` (whose hash is `hash`), or kMissing;
    // `nameAt(place)` is the name of the row at that place.
    template <class NameAt>
    size_t find(std::string_view name, uint64_t hash, const NameAt& nameAt) const {
        if (slots_.empty()) return kMissing;
        const size_t mask = slots_.size() - 1;
        const auto tag = static_cast<uint32_t>(hash >> 32);
        for (size_t at = tag & mask; slots_[at].place; at = (at + 1) & mask) {
            const Slot& s = slots_[at];
            if (s.tag == tag && text::equalsNoCase(nameAt(s.place - 1), name)) return at;
        }
        return kMissing;
    }
    uint32_t place(size_t slot) const { return slots_[slot].place - 1; }
    // The name's row is now the one at `place` (a value set again after it
    // was deleted goes last).
    void move(size_t slot, uint32_t place) { slots_[slot].place = place + 1; }
    // A name the table does not hold yet.
    void add(uint64_t hash, uint32_t place);
    void clear();
    // What a name costs it, at most.
    static constexpr size_t kBytesPerName = 4 * sizeof(uint32_t);

private:
    struct Slot {
        uint32_t tag = 0;    // the high half of the name's hash; its slot comes from it
        uint32_t place = 0;  // the row's place + 1; 0 is a free slot
    };
    std::vector<Slot> slots_;
    size_t used_ = 0;
    void put(Slot s);
};

}  // namespace platform::registry
