// UTF-8 helpers for controls: the "A" functions take UTF-8, capacities
// count bytes, screen widths come from wcwidth.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/no_case.h"
#include "platform/text/utf8.h"

namespace platform::ui {

// Decodes the character at `i` by the loose rules, moving `i` past it. A
// byte that does not start a valid sequence decodes as itself (U+0080..U+00FF
// stand-in), one byte.
char32_t decodeAt(std::string_view s, size_t& i);
using platform::text::appendUtf8;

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

// Breaks `text` into lines of at most `width` columns, at spaces where it
// can and at line breaks always; a word longer than a line is cut into
// pieces. A message box and the registry's wait note show text so.
std::vector<std::string> wrapText(std::string_view text, int width);

// ASCII case-insensitive comparison and prefix test, as sorted lists use.
using platform::text::compareNoCase;
using platform::text::startsWithNoCase;

}  // namespace platform::ui
