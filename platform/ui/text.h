// UTF-8 helpers for controls: the "A" functions take UTF-8, capacities
// count bytes, screen widths come from wcwidth.
#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// Decodes the character at `i`, moving `i` past it. A byte that does not
// start a valid sequence decodes as itself (U+0080..U+00FF stand-in), one byte.
char32_t decodeAt(std::string_view s, size_t& i);
void appendUtf8(std::string& out, char32_t c);

// Columns a character or a text takes: 2 for wide, 0 for combining marks,
// 1 for anything else printable or not.
int columns(char32_t c);
int columns(std::string_view s);

// The longest prefix of `s` of at most `bytes` bytes that ends on a
// character boundary.
std::string_view cutBytes(std::string_view s, size_t bytes);

// Byte offset of the character before / after offset `i`.
size_t previousChar(std::string_view s, size_t i);
size_t nextChar(std::string_view s, size_t i);

// ASCII case-insensitive comparison and prefix test, as sorted lists use.
int compareNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view s, std::string_view prefix);

}  // namespace platform::ui
