// Parsing scripts held in memory: the script is "test.rc" and other files
// are found by the paths the compiler resolves (relative to the current
// folder, as "test.rc" is).
#pragma once

#include <map>
#include <string>

#include "tools/kelvad-rc/compile_error.h"
#include "tools/kelvad-rc/resource_script.h"

namespace kelvad_rc {

using MemoryFiles = std::map<std::string, std::string>;

// Parses `script`; a CompileError fails the current test, showing the
// script, and gives an empty result.
ResourceScript parseOk(const std::string& script, const MemoryFiles& others = {});

// The error `script` is refused with; fails the current test when it
// compiles.
CompileError parseFailure(const std::string& script, const MemoryFiles& others = {});

// `controls` wrapped in a dialog of its own: "1 DIALOG 0, 0, 100, 100",
// BEGIN, the controls from line 3, END.
std::string inDialog(const std::string& controls);

}  // namespace kelvad_rc
