/*
 * Converts between bytes and code points without keeping state; the decoder reads only the first
 * character, so a caller walks a text by the returned length and must itself handle the 0 of
 * Incomplete.
 */
#include "platform/text/utf8.h"

namespace platform::text {

Utf8Char decodeUtf8(std::string_view s, Utf8Rules rules) {
    if (s.empty()) return {};
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {Utf8Char::Valid, 1, lead};
    const unsigned char lastLead = rules == Utf8Rules::Strict ? 0xF4 : 0xF7;
    const size_t n = lead > lastLead ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0) return {Utf8Char::Invalid, 1};
    // The shift keeps the lead's payload bits, 0x1F for two bytes: C3 A9 gives 3, then 3 << 6 |
    // 0x29 = U+00E9.
    char32_t cp = lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        // E2 82 alone is Incomplete, while E2 41 is Invalid with length 1, leaving 41 to be read
        // next.
        if (i >= s.size()) return {};
        if (!isContinuationByte(s[i])) return {Utf8Char::Invalid, i};
        cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    // C0 and C1 lead only overlong forms, yet strictly they are read whole
    // and refused as one: the bytes after them are theirs.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (rules == Utf8Rules::Strict && (cp < kLeast[n] || !isScalarValue(cp))) return {Utf8Char::Invalid, n};
    return {Utf8Char::Valid, n, cp};
}

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace platform::text
