// What the rest of the platform may ask of an open property sheet.
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform::ui {

// The title on the tab of the page `w` lies in (the page or a control on
// it); for the sheet itself, one of its own controls or a dialog it owns,
// the title of the page in front. Empty when `w` belongs to no sheet.
std::string propertyPageTitle(HWND w);

}  // namespace platform::ui
