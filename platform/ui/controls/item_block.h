// One block of an item list: up to kCapacity items in order, each a text
// with a value. The texts lie side by side in one character buffer the
// block owns, and an item is a record of where its text lies: putting an
// item in or taking one out moves records of 8 bytes, never texts, and
// adding an item allocates nothing until the buffer is full. The values
// (0 until set, and most lists never set one) get an array of their own
// once one is set.
//
// Taking an item out, or moving it to another block, leaves its characters
// behind in the buffer; they go when the buffer next fills, as the new one
// takes only the texts of the items.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/win32.h"

namespace platform::ui {

class ItemBlock {
public:
    static constexpr size_t kCapacity = 128;

    ItemBlock() {}  // the records are written as items come, not before

    size_t size() const { return size_; }
    bool full() const { return size_ == kCapacity; }

    // Valid until the block next changes.
    std::string_view text(size_t i) const { return {chars_.get() + items_[i].offset, items_[i].length}; }
    std::string_view back() const { return text(size_ - 1); }
    LPARAM data(size_t i) const { return values_ ? values_[i] : 0; }
    void setData(size_t i, LPARAM data);

    // Puts an item, valued 0, at `at` (at most size(); the block not full).
    void insert(size_t at, std::string_view text);
    void erase(size_t at);
    // Moves the items from `at` on into `to`, which must be empty.
    void moveTailTo(size_t at, ItemBlock& to);

private:
    struct Item {
        uint32_t offset, length;  // of the text in chars_
    };
    // Copies `text` to the end of the buffer; returns where it went.
    uint32_t store(std::string_view text);
    // A new buffer of `capacity` holding only the texts of the items.
    void rebuild(size_t capacity);

    std::array<Item, kCapacity> items_;
    size_t size_ = 0;
    std::unique_ptr<char[]> chars_;
    size_t used_ = 0, capacity_ = 0;    // of chars_
    size_t garbage_ = 0;                // characters in chars_ that no item points at
    std::unique_ptr<LPARAM[]> values_;  // none while every value is 0
};

}  // namespace platform::ui
