// Looking for a part of a name in a list's items, ASCII letter case
// ignored: the item found from the selection on, and where it stands among
// all the items that hold the part ("3 of 41").
//
// Lists may hold millions of items, and each keystroke of the find line
// searches them all again to count. So the texts are copied once, folded
// to small letters, into a few long buffers, and every keystroke scans
// those at once on as many threads, each a buffer: the copy is made anew
// only when the items change (ItemList::version). A source's texts may be
// copied in the background while the user starts typing (prepare()).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads/pool.h"
#include "platform/ui/controls/item_list.h"

namespace platform::ui {

class ItemSearch {
public:
    enum class From {
        Here,      // the selected item and on (the part just changed)
        Next,      // the item after the selected one and on
        Previous,  // the item before the selected one and back
    };
    struct Found {
        int item = -1;  // -1: no item holds the part
        int place = 0;  // from 1, its place among those that do
        int count = 0;  // how many do
    };
    // The first item holding `part` from the selection `sel` (-1: none,
    // which starts at the first item, or going back at the last) in the
    // direction `from`, going round past the end. An empty part finds nothing.
    Found find(const ItemList& items, std::string_view part, int sel, From from);
    // Starts copying the texts of a source's items on threads of their own,
    // so that the first find waits only for what is left of it (or, when
    // no thread could start, makes the copy itself). Until the
    // copy is done or forgotten the source must stay, and its items as
    // they are: the list's owner changes them only on the user's word,
    // which ends the search first. A list of its own items is copied when
    // first searched.
    void prepare(const ItemList& items);
    // Waits for a copy under way, and lets the copy go.
    void forget();

    ItemSearch() = default;
    ItemSearch(const ItemSearch&) = delete;
    ItemSearch& operator=(const ItemSearch&) = delete;
    ~ItemSearch() { forget(); }

private:
    struct Piece {
        int first = 0;                 // the item its first text is
        std::string text;              // the texts folded, each ended by a NUL
        std::vector<uint32_t> starts;  // where each text begins
    };
    // Reads the texts of `n` items from `first` on.
    using Reader = std::function<void(int first, int n, std::string_view* out)>;
    void copy(const Reader& read, int count, int threads, uint64_t version);
    void waitForCopy();

    std::vector<Piece> pieces_;
    uint64_t version_ = 0;                  // of the items copied; 0: none
    std::optional<threads::Crew> copying_;  // a copy under way in the background
};

}  // namespace platform::ui
