// What the page sends of the user's keys and clicks, as the platform's
// input: the same events the terminal's keys and mouse make, a click put on
// the cell the control has on the desktop behind the page.
//
//   {"t":"key","vk":N,"ch":CODEPOINT,"shift":b,"ctrl":b,"alt":b}
//   {"t":"mouse","id":ID,"m":"press|release|double|wheelup|wheeldown|move",
//    "row":i,"tab":i,"item":i,"bar":0..1,"fx":0..1,"fy":0..1}
//   {"t":"close"}
//
// A mouse event lands on the list row `row` (an index into the list's
// items, in view), the tab `tab`, the open drop-down's item `item`, `bar`
// of the way down the scroll bar of its rows (a list's, a combo's list, the
// help text's), or else at fx, fy across the control (its centre when they are absent). Close is
// the active window's close box, or Esc where it has none.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/scene.h"

namespace platform::web {

// The input `text` stands for, on the desktop `scene` shows: none for text
// that is not such an event (bad JSON, an unknown field, a value out of
// range, an id `scene` does not show).
std::vector<platform::ui::Input> pageInputs(std::string_view text, const platform::ui::Scene& scene);

}  // namespace platform::web
