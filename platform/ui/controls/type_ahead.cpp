#include "platform/ui/controls/type_ahead.h"

#include "platform/ui/text.h"

namespace platform::ui {

std::chrono::steady_clock::time_point (*typingClock)() = [] { return std::chrono::steady_clock::now(); };

int TypeAhead::next(const ItemList& items, int sel, char32_t ch) {
    const auto now = typingClock();
    if (now - at_ > kTypingPause) typed_.clear();
    at_ = now;
    std::string letter;
    appendUtf8(letter, ch);
    typed_ += letter;
    bool repeated = true;
    for (size_t i = 0; i < typed_.size() && repeated; i += letter.size())
        repeated = compareNoCase(std::string_view(typed_).substr(i, letter.size()), letter) == 0;
    // A run of one letter steps from item to item; anything longer is a
    // name's beginning, looked for from the top. A sorted list finds either
    // by halving.
    return repeated ? items.find(sel, letter, false) : items.find(-1, typed_, false);
}

}  // namespace platform::ui
