// Where top-level windows go on the desktop.
//
// A window without an owner (the property sheet) is centred on the desktop
// less its last row, which is kept for the key hints. A modal window goes
// over its owner, inside the owner's frame with a cell of margin all round;
// its one-cell shadow falls into that margin on the right and below, so no
// two frames ever share or touch a cell. When the owner leaves too little
// room, the window is centred on the desktop instead.
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

// The desktop, less the hint row when `hintRow`.
Rect desktopRoom(bool hintRow = true);
// The cells a window owned by `owner` (null: none) may take, its frame
// included and its shadow not.
Rect roomOver(const Window* owner);
// `w` by `h` cells centred in `room`, or on the whole desktop when they do
// not fit in it.
Rect placeIn(const Rect& room, int w, int h);
// The cells of a window's shadow: a column on its right and a row below,
// each one cell in from the corner.
Rect shadowRight(const Rect& window);
Rect shadowBelow(const Rect& window);

}  // namespace platform::ui
