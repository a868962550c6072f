/*
 * Works out, in desktop cells, the room a window may fill and the rectangle it gets there:
 * roomOver picks the owner's inside or the desktop, and placeIn centres a given size in that room.
 */
#include "platform/ui/placement.h"

#include <algorithm>

#include "platform/ui/dialog.h"

namespace platform::ui {

Rect desktopRoom(bool hintRow) {
    const int h = desktopHeight();
    return {0, 0, desktopWidth(), hintRow && h > 1 ? h - 1 : h};
}

Rect roomOver(const Window* owner) {
    const Window* o = owner ? topLevelOf(const_cast<Window*>(owner)) : nullptr;
    // An owner of 6 by 6 leaves 2 by 2 once four cells go each way; a smaller one counts as none.
    if (!o || !o->visible() || o->rect.w < 6 || o->rect.h < 6) return desktopRoom();
    // Inside the frame, then a cell of margin.
    const Rect r = screenRect(o);
    return {r.x + 2, r.y + 2, r.w - 4, r.h - 4};
}

Rect placeIn(const Rect& room, int w, int h) {
    if (w <= room.w && h <= room.h) return {room.x + (room.w - w) / 2, room.y + (room.h - h) / 2, w, h};
    return {std::max(0, (desktopWidth() - w) / 2), std::max(0, (desktopHeight() - h) / 2), w, h};
}

Rect shadowRight(const Rect& window) { return {window.x + window.w, window.y + 1, 1, window.h}; }
Rect shadowBelow(const Rect& window) { return {window.x + 1, window.y + window.h, window.w, 1}; }

}  // namespace platform::ui
