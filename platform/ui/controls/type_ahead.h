// Letters typed into a list: those that come within a pause of each other
// spell the beginning of a name, and the list goes to the first item that
// begins so (ASCII letter case ignored). One letter, or the same letter
// typed again and again, goes on to the next item that begins with it,
// wrapping. Lists box, combo boxes without a field and the open list of a
// drop-down list all type ahead this way.
#pragma once

#include <chrono>
#include <string>

#include "platform/ui/controls/item_list.h"

namespace platform::ui {

// The clock the pause is measured on; tests put in one they move themselves.
extern std::chrono::steady_clock::time_point (*typingClock)();

// Letters further apart than this start a new name.
inline constexpr auto kTypingPause = std::chrono::milliseconds(1000);

class TypeAhead {
public:
    // The item that `ch`, typed now, leads to from the selection `sel`
    // (-1: none) of `items`; -1 when no item begins with what was typed,
    // and then the selection should stay where it is.
    int next(const ItemList& items, int sel, char32_t ch);
    // Forgets what was typed: the list was filled anew.
    void reset() { typed_.clear(); }

private:
    std::string typed_;
    std::chrono::steady_clock::time_point at_;
};

}  // namespace platform::ui
