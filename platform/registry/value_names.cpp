#include "platform/registry/value_names.h"

#include <algorithm>

namespace platform::registry {

uint64_t ValueNames::hashOf(std::string_view name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the folded name
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        h ^= c >= 'A' && c <= 'Z' ? c + 32u : c;
        h *= 1099511628211ull;
    }
    // Names alike but for their end ("Value 0000001", "Value 0000002") leave
    // FNV's bits alike: mixed, so that the slots they take spread.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

void ValueNames::add(uint64_t hash, uint32_t place) {
    // At most half full, so that a miss ends soon.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
        for (const Slot& s : old)
            if (s.place) put(s);
    }
    put({static_cast<uint32_t>(hash >> 32), place + 1});
    ++used_;
}

void ValueNames::put(Slot s) {
    const size_t mask = slots_.size() - 1;
    size_t at = s.tag & mask;
    while (slots_[at].place) at = (at + 1) & mask;
    slots_[at] = s;
}

void ValueNames::clear() {
    slots_.clear();
    used_ = 0;
}

}  // namespace platform::registry
