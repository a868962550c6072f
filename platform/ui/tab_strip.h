// The property sheet's row of tabs: one per page, the current one marked.
// It takes the focus like any control; Left and Right, or a click, ask the
// sheet for another page with kTabRequest.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform::ui {

inline constexpr const char* kTabStripClass = "KelvadTabStrip";
inline constexpr UINT kTabRequest = WM_USER + 900;     // to the parent: wParam the page asked for
inline constexpr UINT kTabSetCurrent = WM_USER + 901;  // to the strip: wParam the page now shown

void registerTabStripClass();

// What a strip shows, for a front end that draws it itself: the titles,
// the column of each in the strip, and the current one.
struct TabStripShown {
    std::vector<std::string> titles;
    std::vector<int> starts;
    int current = 0;
};
TabStripShown tabStripShown(HWND strip);
// Makes the strip in `parent` at `row`, `width` cells wide, with `titles`.
HWND createTabStrip(HWND parent, int id, int x, int row, int width, const std::vector<std::string>& titles);

}  // namespace platform::ui
