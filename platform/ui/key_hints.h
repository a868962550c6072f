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

// Writes `hints` ("Key Action" pairs two spaces apart) on row `y`, the
// keys stressed, and `notice` (may be empty) at the row's right end; pairs
// that do not fit whole beside it are left out from the end.
void paintHints(Canvas& c, int y, const std::string& hints, const std::string& notice = {});

}  // namespace platform::ui
