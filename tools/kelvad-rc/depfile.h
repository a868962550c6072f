// The dependency file a build tool reads to learn which headers a compiled
// script depends on, so a changed #include'd header compiles it again.
#pragma once

#include <string>
#include <vector>

namespace kelvad_rc {

// "target: dep dep ...\n" in the make syntax build tools read, with spaces
// and '#' in paths escaped by a backslash and '$' doubled.
std::string depfileText(const std::string& target, const std::vector<std::string>& dependencies);

}  // namespace kelvad_rc
