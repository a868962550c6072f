// What `kelvad-reg query KEY VALUE` prints for the one value asked for.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32.h"

namespace kelvad_reg {

// The data of one value for a reader, line end included:
//   REG_SZ, REG_EXPAND_SZ   the text and LF: the stored bytes up to the first
//                           NUL, as a program reading the string sees it
//   REG_MULTI_SZ            each string on a line of its own; the NUL that
//                           ends the last string and the NUL that ends the
//                           list are not strings; empty data prints nothing
//   REG_DWORD of 4 bytes    the number in decimal
//   anything else           the data form of an export (hex:..., hex(n):...)
// `forTerminal` shows control characters of the text as escapes, LF and tab
// too (see visibleControls); only the line ends of the layout stay.
std::string formatQueryValue(DWORD type, std::string_view data, bool forTerminal = false);

}  // namespace kelvad_reg
