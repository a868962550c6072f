// The constants a resource script may name without defining them: the
// window, dialog and control styles of platform/win32.h and the standard
// command ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvad_rc {

// The value of the built-in constant `name` (case-sensitive, as the C names
// are), or nothing when the name is not one of them. IDC_STATIC is -1; the
// styles are their 32-bit values.
std::optional<std::int64_t> builtinValue(std::string_view name);

}  // namespace kelvad_rc
