// Lines folded to the width of the review's list, which cuts what does not
// fit: a long line goes on under itself, indented past its own indent.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The columns of the review's and the history's lists at their template's
// size, a scroll bar's column spared.
inline constexpr size_t kListColumns = 70;

// Each line broken at spaces into pieces of at most `width` characters (a
// word longer than that where it must), the pieces after the first
// indented four more than the line.
std::vector<std::string> wrapLines(const std::vector<std::string>& lines, size_t width = kListColumns);
