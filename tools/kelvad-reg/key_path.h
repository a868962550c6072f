// Key paths as the tool handles them: a path below HKEY_LOCAL_MACHINE with
// its levels joined by backslashes, "" being the root itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kelvad_reg {

inline constexpr std::string_view kMachineRoot = "HKEY_LOCAL_MACHINE";

// Whether `a` and `b` are equal when ASCII letters are compared caselessly
// (bytes past ASCII must match exactly).
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

// Whether `name` names the machine root: HKEY_LOCAL_MACHINE or HKLM, in any
// ASCII case.
bool isMachineRoot(std::string_view name);

// The full name of a key for files and messages: "HKEY_LOCAL_MACHINE" for "",
// otherwise "HKEY_LOCAL_MACHINE\" followed by the path.
std::string fullKeyName(std::string_view path);

// Whether a path has an empty level: a leading, trailing or doubled
// backslash. "" (the root) has none.
bool hasEmptyLevel(std::string_view path);

// Splits "A\B\C" into {"A\B", "C"}; a one-level path gives {"", path}.
std::pair<std::string_view, std::string_view> splitLastLevel(std::string_view path);

}  // namespace kelvad_reg
