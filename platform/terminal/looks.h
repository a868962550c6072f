// How the canvas shows on a terminal: each look as a colour pair and
// attributes where it has colours, as attributes alone where it has none,
// and each character as ASCII where the locale is not UTF-8.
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

// A character as a terminal without UTF-8 shows it: itself when ASCII, one
// of the terminal's own line characters where it has them (`lineDrawing`),
// or an ASCII stand-in ("?" for any other).
chtype asciiOf(char32_t ch, bool lineDrawing);

}  // namespace platform::terminal
