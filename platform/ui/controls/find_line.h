// The find line: Ctrl+F in a dialog or the property sheet opens a line on
// the bottom edge of that window, "Find: ", over one of its lists. What is
// typed there is looked for as a part of each item's text, ASCII letter
// case ignored, from the selected item on and round past the end; the item
// found becomes the selection, as if the user had chosen it (the parent
// hears of it as of a click). Enter or F3 finds the next, Shift+F3 (or
// Shift+Enter) the previous; the line says "3 of 41" or "Not found". Esc
// closes it and leaves the selection where it is; any other key closes it
// and then does what it does, and so does a click elsewhere.
#pragma once

#include <string>

#include "platform/ui/window_manager.h"

namespace platform::ui {

inline constexpr const char* kFindLineClass = "KelvadFindLine";

// Opens the find line in the modal window `top` over its list: the one
// with the focus, else the first list shown there (a property sheet's:
// the page's in front). False when `top` shows no list.
bool openFindLine(Window* top);

// What the line says of its last search: "3 of 41", "Not found", or
// nothing while it is empty; for a front end that draws the line itself.
std::string findLineStatus(HWND line);

// The hints of the open line, in place of its window's.
inline constexpr const char* kFindLineHints = "Enter/F3 Next  Shift+F3 Previous  Esc Close";

}  // namespace platform::ui
