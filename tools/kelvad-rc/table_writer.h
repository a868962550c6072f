// Printing the parsed resources as the C++ source of the program's
// resource table (platform::ui::moduleResources).
#pragma once

#include <string>
#include <string_view>

#include "tools/kelvad-rc/resource_script.h"

namespace kelvad_rc {

// `bytes` as a C++ string literal: quotes and backslashes escaped, \n and
// \t by name, every other byte below 0x20 and 0x7F as a three-digit octal
// escape (which, unlike \x, cannot swallow a following digit), and bytes
// from 0x80 up kept as they are, so UTF-8 text stays readable. A '?' after
// a '?' is written \? so that no trigraph warning fires.
std::string cppStringLiteral(std::string_view bytes);

// The whole generated source: static arrays of ControlTemplate (one per
// dialog with controls), DialogTemplate and IconResource in script order,
// and the definition of platform::ui::moduleResources over them. Empty
// tables are null pointers with a count of 0. `scriptName` is named in the
// header comment only. The same script always gives the same bytes.
std::string resourceTableSource(const ResourceScript& script, std::string_view scriptName);

}  // namespace kelvad_rc
