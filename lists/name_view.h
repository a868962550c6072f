// What a sorted list box or combo box of an editor shows of one or two
// name indexes (lists/name_index.h), as the list's items (ITEMSOURCE):
// their names merged in the order sorted adds would give them, the first
// index's before the second's where names are equal, and after both the
// names the view was given of its own, each after the names equal to it.
// A name of an index may be taken out (a group's members hidden among the
// users). Item i is found by halving in the indexes, never by a walk along
// them, and so is the place of a name: a list of two million opens at once.
// Taken-out names and names of its own are meant to be few.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/name_index.h"
#include "platform/win32.h"

class NameView {
public:
    NameView();
    NameView(const NameView&) = delete;
    NameView& operator=(const NameView&) = delete;

    // Shows the names of `first` and `second` (null: none), every one of
    // them, and none of its own.
    void show(const NameIndex* first, const NameIndex* second = nullptr);

    int count() const;
    // Valid until the view next changes.
    std::string_view text(int i) const;
    // How many items sort before `name`.
    int lowerBound(std::string_view name) const;
    // The texts of the `count` items from `first` on, read in one walk.
    void texts(size_t first, size_t count, ITEMTEXT* out) const;

    // Adds a name of its own at its sorted place; returns its item.
    int add(std::string_view name);
    // Takes item `i` out: an index's name is hidden, one of its own dropped.
    void remove(int i);

    const ITEMSOURCE* source() const { return &source_; }

private:
    // One index and the places in it taken out, ascending.
    struct Part {
        const NameIndex* index = nullptr;
        std::vector<size_t> hidden;

        size_t size() const { return index ? index->size() - hidden.size() : 0; }
        // The index's place of the part's name `v`, and that name.
        size_t placeOf(size_t v) const;
        const char* name(size_t v) const { return index->nameAt(placeOf(v)); }
        // Of the part's names, how many lie below the index's place `k`.
        size_t below(size_t k) const;
        size_t lowerBound(std::string_view name) const { return index ? below(index->lowerBound(name)) : 0; }
        size_t upperBound(std::string_view name) const { return index ? below(index->upperBound(name)) : 0; }
    };
    // Where item `i` comes from: part 0 or 1 and the name's number there,
    // or 2 and the number of a name of its own.
    struct Item {
        int part;
        size_t at;
    };
    Item locate(size_t i) const;
    // The item of its own name `j`.
    size_t itemOfOwn(size_t j) const;

    Part parts_[2];
    std::vector<std::string> own_;  // in order, equal names as they came
    ITEMSOURCE source_;
};
