// Messages of the tool on standard error.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace kelvad_reg {

// Writes "kelvad-reg: <message>" (made printable) and a line end to
// standard error; returns the exit code of a failed command (1).
int fail(std::string_view message);

// "<subject>: <the registry's text for code>", for a failed registry call.
std::string registryError(std::string_view subject, LONG code);

// "default value" for "", otherwise value "<name>" (made printable).
std::string valueLabel(std::string_view name);

// Text from the hive or a file made fit for a message: control characters,
// C1 ones too, are written as \r, \n, \t or \xNN (see visibleControls), so
// that a name holding them can neither break the line nor act on the
// terminal. Its output comes through it again unchanged.
std::string printable(std::string_view text);

}  // namespace kelvad_reg
