// How the review shows what a value holds and lists names in a sentence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

// What a password shows as, old and new alike.
inline constexpr const char* kMasked = "********";

// A value whose data is never shown: a user's "Password".
bool secretValue(std::string_view name);

// The data of a value of `type` as a line shows it: text without its
// trailing NULs, "(empty)" for none, control characters as \xNN; a flag
// ("1" or "0") as on or off; a DWORD as its number; other bytes counted.
std::string shownData(DWORD type, std::string_view data, bool flag);
// The same, masked for a secret value named `name`.
std::string shownValue(std::string_view name, DWORD type, std::string_view data, bool flag);

// "a", "a and b", "a, b and c"; past `most` names, "a, b and 3 more".
std::string joinNames(const std::vector<std::string>& names, size_t most = 5);
