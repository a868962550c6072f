// The items of a list box or of a combo box's list: texts (UTF-8) with a
// value each, sorted or in the order they came.
//
// Lists may be long (100,000 items), and sorted adds land anywhere, so the
// items sit in blocks of a few dozen: reaching an item by index is a
// search among the blocks' starts, a sorted add a search among the blocks'
// last items (unless it lands at the end or just after the item added
// before it), and putting one in or taking one out moves the items of one
// block and marks the later starts for renumbering, never a walk over all
// items. Each block keeps its texts in a buffer of its own (item_block.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/controls/item_block.h"
#include "platform/win32.h"

namespace platform::ui {

// The texts of the `count` items of `source` from `first` on (all of them
// valid), in one call of its texts() where it has one.
void sourceTexts(const ITEMSOURCE& source, int first, int count, std::string_view* out);

class ItemList {
public:
    // `sorted`: add() puts each item at its place by ASCII case-insensitive
    // order, after the items equal to it.
    explicit ItemList(bool sorted = false) : sorted_(sorted) {}

    bool sorted() const { return sorted_; }
    // Shows the items of `source` in place of its own, which go (null: its
    // own again, none yet).
    void setSource(const ITEMSOURCE* source);
    const ITEMSOURCE* source() const { return source_; }
    // The source's items changed: their count is read again.
    void reread();

    int count() const { return count_; }
    // A number that changes whenever the items may have (a source read
    // again included), and that no other list ever had: what was read of
    // them is still right while it stays.
    uint64_t version() const { return version_; }
    bool valid(int index) const { return index >= 0 && index < count_; }
    // The text and the value of the item at `index`, which must be valid.
    // The text stays valid until the list next changes.
    std::string_view textAt(int index) const;
    // The texts of the `count` items from `first` on (all of them valid),
    // read in one walk; valid as textAt()'s. With a source that says it
    // may be read so, this may run on several threads at once.
    void texts(int first, int count, std::string_view* out) const;
    LPARAM dataAt(int index) const;
    void setDataAt(int index, LPARAM data);

    // The changes below are for a list's own items: with a source they
    // change nothing and answer -1 (clear() drops the source too).

    // Adds an item at its sorted place, or at the end of an unsorted list;
    // returns its index.
    int add(std::string_view text);
    // Puts an item at `index` (-1: at the end), sorted list or not, as the
    // platform's insert does; returns its index, or -1 when `index` lies
    // past the end.
    int insert(int index, std::string_view text);
    // Removes the item at `index`; returns the count left, or -1 for a bad index.
    int remove(int index);
    void clear();

    // The first item after `start` (going on from the first item after the
    // last; -1 or an index out of range: from the first) whose text begins
    // with `text`, or with `exact` equals it, ASCII case ignored. -1 when
    // none does.
    int find(int start, std::string_view text, bool exact) const;

private:
    struct Place {
        size_t block, offset;
    };
    Place locate(int index) const;
    // Put the item in at that index or place; return where it went.
    Place putAt(int index, std::string_view text);
    Place putAt(Place p, std::string_view text);
    bool followsLastAdded(std::string_view text) const;
    // Block starts: those after `block` are stale until asked for.
    void renumberFrom(size_t block);
    void renumberTo(size_t block) const;
    int firstOf(size_t block) const;
    int sortedPlace(std::string_view text) const;
    int firstNotBefore(std::string_view text) const;
    Place sortedBlockPlace(std::string_view text) const;
    int findSorted(int first, std::string_view text, bool exact) const;
    int findLinear(int first, std::string_view text, bool exact) const;

    bool sorted_;
    const ITEMSOURCE* source_ = nullptr;
    // Whether a sorted list is still in order: an insert at a chosen place
    // may break it, and then find() may no longer search by halves.
    bool inOrder_ = true;
    // Blocks are held by pointer: a new block in the middle moves pointers,
    // not the blocks.
    using Block = ItemBlock;
    std::vector<std::unique_ptr<Block>> blocks_;  // none empty
    mutable std::vector<int> firsts_;             // index of each block's first item
    mutable size_t numbered_ = 0;                 // firsts_ below this are right
    int count_ = 0;
    uint64_t version_ = nextVersion();
    static uint64_t nextVersion();
    // Where add() put its last item (checked before use: it may be stale).
    Place lastAdded_{static_cast<size_t>(-1), 0};
};

}  // namespace platform::ui
