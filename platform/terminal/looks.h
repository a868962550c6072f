// How each look of the canvas shows on a terminal: a colour pair and
// attributes where it has colours, attributes alone where it has none.
#pragma once

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/ui/canvas.h"

namespace platform::terminal {

struct Style {
    short fg, bg;   // colour pair, when the terminal has colours
    attr_t colour;  // extra attributes with colours
    attr_t mono;    // attributes without colours
};

// The number of looks, one style each.
inline constexpr int kLooks = static_cast<int>(platform::ui::Look::HintKey) + 1;

const Style& styleOf(platform::ui::Look look);

}  // namespace platform::terminal
