// Lossless conversion between the hive's text (UTF-8 that may hold stray
// bytes) and UTF-16, as the .reg file format needs for its UTF-16 files and
// for the text data of hex(1), hex(2) and hex(7) values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvad_reg {

// Whether `bytes` is well-formed UTF-8: no overlong forms, no encoded
// surrogates, nothing past U+10FFFF, no truncated sequence. "" is valid.
bool isValidUtf8(std::string_view bytes);

// Converts bytes to UTF-16. A valid UTF-8 sequence becomes its code point
// (a surrogate pair past U+FFFF); each byte that is not part of one (always
// 0x80..0xFF) becomes the lone surrogate U+DC00+byte, in U+DC80..U+DCFF.
// Never fails, and utf16ToUtf8 of the result gives `bytes` back exactly.
std::u16string utf8ToUtf16(std::string_view bytes);

struct Utf16Decoded {
    bool ok = true;
    std::string text;            // the UTF-8 bytes; meaningful when ok
    std::size_t errorIndex = 0;  // when !ok: the code unit that is wrong
};

// Converts UTF-16 to UTF-8. A pair becomes one 4-byte sequence; a lone
// U+DC80..U+DCFF becomes the byte it stands for. Any other lone surrogate is
// refused: ok is false and errorIndex points at it.
Utf16Decoded utf16ToUtf8(std::u16string_view units);

// `text` made safe to show on a terminal: every control character becomes
// a visible escape, \r, \n, \t or \xNN (the C0 bytes and DEL), so that none
// of them acts on the screen. The C1 controls are escaped too, byte by
// byte: U+0080..U+009F in UTF-8 (\xc2\x80..\xc2\x9f); so is every byte
// that is no valid UTF-8, and the bidi marks and overrides (U+200E,
// U+200F, U+202A..U+202E, U+2066..U+2069) become \u202e. With
// `keepLineFeeds`, LF stays as it is, for text whose own lines end in it.
// Everything else, backslashes included, is left alone: this is for
// reading, not for reading back.
std::string visibleControls(std::string_view text, bool keepLineFeeds = false);

// Code units as little-endian bytes.
std::string toUtf16leBytes(std::u16string_view units);

// Little-endian bytes as code units; nullopt for an odd number of bytes.
std::optional<std::u16string> fromUtf16leBytes(std::string_view bytes);

}  // namespace kelvad_reg
