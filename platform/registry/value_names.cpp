#include "platform/registry/value_names.h"

#include <algorithm>

#include "platform/text/no_case.h"

namespace platform::registry {

uint64_t ValueNames::hashOf(std::string_view name) { return text::hashNoCase(name); }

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
