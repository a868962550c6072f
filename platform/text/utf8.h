// UTF-8: the one encoder and the one decoder of the platform.
//
// The decoder reads by one of two rules, and the difference is deliberate:
//   Strict  what comes in from the terminal: only the shortest form of a
//           Unicode scalar value (U+0000..U+10FFFF less the surrogates).
//   Loose   text already in memory, which controls draw and edit: also
//           overlong forms, surrogates and the leads F5..F7 (up to
//           U+1FFFFF). Whatever a lead byte and its continuation bytes spell
//           is taken, so text is shown and edited the same whatever wrote it.
// Under both, a byte that starts no character, a lead byte not followed by
// its continuation bytes, and the end of the text inside a character are
// told apart from characters; what to do with them is the caller's to say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

enum class Utf8Rules : uint8_t { Strict, Loose };

struct Utf8Char {
    enum Status : uint8_t {
        Valid,       // `cp`, taking `length` bytes (1..4)
        Invalid,     // the first `length` bytes are no character (see decodeUtf8)
        Incomplete,  // the text ends inside a character, or is empty; `length` 0
    };
    Status status = Incomplete;
    size_t length = 0;
    char32_t cp = 0;

    bool valid() const { return status == Valid; }
};

// The character at the start of `s`. Invalid `length`: 1 for a byte that
// starts no character (a continuation byte; F8..FF, strictly F5..FF); the
// lead and the continuation bytes before the byte that is not one; or the
// whole sequence when it spells what the rules refuse (strictly: an overlong
// form, a surrogate, a value past U+10FFFF).
Utf8Char decodeUtf8(std::string_view s, Utf8Rules rules);

// Appends `c` in one to four bytes. Nothing is refused: a surrogate is
// written as it is (Loose reads it back); values past U+1FFFFF do not fit.
void appendUtf8(std::string& out, char32_t c);

// 10xxxxxx: a byte inside a character, never the start of one.
constexpr bool isContinuationByte(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

// U+0000..U+10FFFF less the surrogates U+D800..U+DFFF.
constexpr bool isScalarValue(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000); }

}  // namespace platform::text
