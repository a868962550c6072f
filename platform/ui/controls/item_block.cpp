#include "platform/ui/controls/item_block.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

// The size of a new buffer for `chars` characters of `items` items: room
// for a full block of texts as long as these on average (one buffer, fitting
// closely, when a block fills with names alike), but no more than twice
// what is needed once the texts are long, and always half as much again.
size_t roomFor(size_t chars, size_t items) {
    size_t full = chars * ItemBlock::kCapacity / std::max<size_t>(items, 1);
    full = std::min(full, std::max<size_t>(2 * chars, 64 * 1024));
    return std::max(full, chars + chars / 2);
}

}  // namespace

void ItemBlock::rebuild(size_t capacity) {
    // Offsets and lengths are 32 bits wide: a block's texts stay under 4 GiB.
    if (capacity > std::numeric_limits<uint32_t>::max()) throw std::length_error("ItemBlock: texts too long");
    auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
    size_t used = 0;
    for (size_t i = 0; i < size_; ++i) {
        Item& item = items_[i];
        if (item.length) std::memcpy(fresh.get() + used, chars_.get() + item.offset, item.length);
        item.offset = static_cast<uint32_t>(used);
        used += item.length;
    }
    chars_ = std::move(fresh);
    used_ = used;
    capacity_ = capacity;
    garbage_ = 0;
}

uint32_t ItemBlock::store(std::string_view text) {
    if (used_ + text.size() > capacity_) {
        // A text of this very block would go with the old buffer.
        const std::less<const char*> before;
        if (chars_ && !before(text.data(), chars_.get()) && before(text.data(), chars_.get() + used_))
            return store(std::string(text));
        // Growing copies the texts anyway: only those of items go along.
        rebuild(roomFor(used_ - garbage_ + text.size(), size_ + 1));
    }
    auto offset = static_cast<uint32_t>(used_);
    if (!text.empty()) std::memcpy(chars_.get() + used_, text.data(), text.size());
    used_ += text.size();
    return offset;
}

void ItemBlock::insert(size_t at, std::string_view text) {
    // Stored first: a buffer that grows rewrites the offsets of the items
    // already in, not of this one.
    uint32_t offset = store(text);
    std::copy_backward(items_.begin() + at, items_.begin() + size_, items_.begin() + size_ + 1);
    items_[at] = {offset, static_cast<uint32_t>(text.size())};
    if (values_) {
        std::copy_backward(values_.get() + at, values_.get() + size_, values_.get() + size_ + 1);
        values_[at] = 0;
    }
    ++size_;
}

void ItemBlock::erase(size_t at) {
    const Item gone = items_[at];
    std::copy(items_.begin() + at + 1, items_.begin() + size_, items_.begin() + at);
    if (values_) std::copy(values_.get() + at + 1, values_.get() + size_, values_.get() + at);
    --size_;
    if (gone.offset + gone.length == used_) used_ = gone.offset;  // the last text stored: its room is free again
    else garbage_ += gone.length;
    if (size_ == 0) used_ = garbage_ = 0;
}

void ItemBlock::setData(size_t i, LPARAM data) {
    if (!values_) {
        if (data == 0) return;
        values_ = std::make_unique<LPARAM[]>(kCapacity);
    }
    values_[i] = data;
}

void ItemBlock::moveTailTo(size_t at, ItemBlock& to) {
    const size_t count = size_ - at;
    size_t moved = 0;
    for (size_t i = at; i < size_; ++i) moved += items_[i].length;
    to.capacity_ = roomFor(moved, count);
    to.chars_ = std::make_unique_for_overwrite<char[]>(to.capacity_);
    for (size_t i = at; i < size_; ++i) {
        const Item& item = items_[i];
        if (item.length) std::memcpy(to.chars_.get() + to.used_, chars_.get() + item.offset, item.length);
        to.items_[i - at] = {static_cast<uint32_t>(to.used_), item.length};
        to.used_ += item.length;
    }
    to.size_ = count;
    if (values_) {
        to.values_ = std::make_unique<LPARAM[]>(kCapacity);
        std::copy(values_.get() + at, values_.get() + size_, to.values_.get());
    }
    // The head keeps its buffer, with the tail's texts left in it as garbage.
    size_ = at;
    garbage_ += moved;
}

}  // namespace platform::ui
