// How one value is written in a .reg file: the name, the '=', and its data
// in the form that reads back to the same type and bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32.h"

namespace kelvad_reg {

// Lines of value data are wrapped to stay within this many characters.
inline constexpr std::size_t kLineWidth = 80;

// Whether a name holds a CR or LF. No .reg line can carry one as it is, so
// the tool refuses to make such names; one made otherwise is exported with
// the line break escaped (see quoted()).
bool holdsLineBreak(std::string_view name);

// `text` between double quotes, with \ and " escaped by a backslash, and CR
// and LF written as \r and \n (which the parser reads back in names only:
// data with a line break is written in its hex form).
std::string quoted(std::string_view text);

// Appends the data form of a value, for a line whose text so far is
// `column` characters long:
//   REG_SZ that is valid UTF-8 without NUL, CR or LF   "text"
//   any other REG_SZ                                   hex(1):<UTF-16LE>
//   REG_EXPAND_SZ, REG_MULTI_SZ                        hex(2): / hex(7):<UTF-16LE>
//   REG_DWORD of 4 bytes                               dword:0000002a
//   REG_BINARY                                         hex:<bytes>
//   any other type N, or a REG_DWORD of another size   hex(n):<bytes>
// The UTF-16LE forms keep stray bytes (see text_codec.h). Bytes are written
// as two lowercase hex digits joined by commas; a list that would pass
// kLineWidth goes on in lines that start with two spaces, each line but the
// last ending in ",\". At least one byte stays on the first line, so only a
// very long name makes a line longer than kLineWidth.
void appendValueData(std::string& out, DWORD type, std::string_view data, std::size_t column);

// One value's line(s), the final LF included: @=data for the default value
// (name ""), "name"=data otherwise.
std::string formatValueLine(std::string_view name, DWORD type, std::string_view data);

}  // namespace kelvad_reg
