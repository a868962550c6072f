// What the help viewer's text view shows, for a front end that draws it
// itself.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::ui {

inline constexpr const char* kHelpViewClass = "KelvadHelpView";

// The lines of the help text in view, from line `top` of it.
struct HelpViewShown {
    std::vector<std::string> lines;
    int top = 0;
    int total = 0;  // lines in all, for a scroll bar
};
HelpViewShown helpViewShown(HWND view);

}  // namespace platform::ui
