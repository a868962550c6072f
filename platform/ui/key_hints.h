// The key hint line: the keys that act where the focus is, on the
// desktop's last row, as full-screen terminal programs show them.
#pragma once

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

// The hints for the active window `active` with the focus on `focus` (may
// be null): the control's own keys first, then the window's.
std::string keyHints(const Window* active, const Window* focus);

// The whole text of the selected row of `focus`, a list box or a combo box
// that shows that row cut; empty for anything else. A list with no field
// beside it has nowhere else to show it.
std::string wholeSelection(const Window* focus);

// Writes `whole` (may be empty) and then `hints` ("Key Action" pairs two
// spaces apart) on row `y`, the keys stressed, and `notice` (may be empty)
// at the row's right end; pairs that do not fit whole beside it are left
// out from the end, and a `whole` wider than the row ends with its cut mark.
void paintHints(Canvas& c, int y, const std::string& hints, const std::string& notice = {},
                const std::string& whole = {});

}  // namespace platform::ui
