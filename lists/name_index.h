// The names of a list's live records in the order of the page's sorted
// list (CBS_SORT): ASCII letter case ignored, as the registry's keys
// compare, and names equal so in the order they came. The page shows it as
// its list's items (ITEMSOURCE) and the editors ask it whether a name is
// taken, each by halving: a list of a million names is neither copied into
// its control nor looked through name by name.
//
// It holds the records' positions in the table, four bytes each, so that
// putting one in or taking one out moves a few MB at most. It is made as the
// list loads: in one pass when the records come in order, as the registry
// lists keys (by its NOCASE collation, the order here), sorted only when
// they do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win32.h"

// Negative, zero or positive as `a` sorts before, with or after `b` in a
// sorted list: the ASCII letters folded, every other byte as itself
// (unsigned), and of two names alike as far as the shorter goes, the
// shorter first.
int nameOrder(std::string_view a, std::string_view b);

class NameIndex {
public:
    // The name of record `i` of the table of `owner`.
    using NameOf = const char* (*)(const void* owner, size_t i);
    NameIndex(NameOf nameOf, const void* owner);
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t size() const { return records_.size(); }
    // The record k-th in name order, and its name.
    size_t recordAt(size_t k) const { return records_[k]; }
    const char* nameAt(size_t k) const { return nameOf_(owner_, records_[k]); }

    // Made anew: emptied, given the live records in table order, then put
    // in order.
    void clear() { records_.clear(); }
    void push(size_t record) { records_.push_back(static_cast<uint32_t>(record)); }
    void order();

    // Where `record` stands, found by its name as it is now; kNone when it
    // is not in the index.
    size_t place(size_t record) const;
    // Puts `record` in after the names equal to its own, as a sorted add
    // does; returns where it went.
    size_t insert(size_t record);
    void eraseAt(size_t k);
    // The table took record `record` out: those after it moved up one.
    void erased(size_t record);

    // How many names sort before `name`, and how many not after it.
    size_t lowerBound(std::string_view name) const;
    size_t upperBound(std::string_view name) const;

    // The index as a sorted list's items.
    const ITEMSOURCE* source() const { return &source_; }

private:
    NameOf nameOf_;
    const void* owner_;
    std::vector<uint32_t> records_;  // in name order
    ITEMSOURCE source_;
};
