// Names compared as the registry compares them: ASCII letter case ignored.
#pragma once

#include <string>
#include <string_view>

bool sameText(std::string_view a, std::string_view b);
// `text` with its ASCII capitals made small: a key for a map of names.
std::string folded(std::string_view text);
// True when `text` begins with `prefix`, letter case ignored.
bool startsWithText(std::string_view text, std::string_view prefix);
