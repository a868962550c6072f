/*
 * Converts between UTF-8 that may hold stray bytes, UTF-16 code units and little-endian bytes, and
 * makes text visible for a terminal. decodeSequence is the one judge of valid UTF-8: isValidUtf8,
 * utf8ToUtf16 and visibleControls step through their input by the length it returns and take 0 to
 * mean that the byte there is stray. utf8ToUtf16 carries such a byte as a lone low surrogate and
 * utf16ToUtf8 turns it back, so the two must agree on the range U+DC80..U+DCFF.
 */
#include "tools/kelvad-reg/text_codec.h"

#include <cstdio>

namespace kelvad_reg {

namespace {

// Length of the valid UTF-8 sequence starting at bytes[i] and its code
// point, or 0 when the byte there does not start one.
std::size_t decodeSequence(std::string_view bytes, std::size_t i, char32_t& codePoint) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 up would pass U+10FFFF, so they end
    // in the last branch with the continuation bytes 0x80..0xBF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // U+D800..U+DFFF are not characters
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid from its lead byte on; the test also
    // keeps the loop below within `bytes`.
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = at(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) return 0;
        // Six bits come in per byte: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. When 0 is
        // returned codePoint may hold such a partial value, so callers must test the length first.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return length;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = decodeSequence(bytes, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = decodeSequence(bytes, i, cp);
        if (n == 0) {
            // A stray byte is always 0x80..0xFF (ASCII is always valid), so this
            // lands in U+DC80..U+DCFF.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its top ten bits, 0x3D, give 0xD83D and its low ten,
            // 0x200, give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

Utf16Decoded utf16ToUtf8(std::u16string_view units) {
    Utf16Decoded result;
    result.text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A pair is tested before surrogates are refused below, and its second unit is stepped
        // over, or that unit would be read again as a stray byte or an error.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(result.text, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            result.text += static_cast<char>(u - 0xDC00);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            result.ok = false;
            result.errorIndex = i;
            return result;
        } else {
            appendUtf8(result.text, u);
        }
    }
    return result;
}

namespace {

// The marks and overrides that change the order in which a terminal shows
// the text around them (a name that reads as another).
bool reordersText(char32_t cp) {
    return cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string visibleControls(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    auto escapeByte = [&](unsigned char b) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", b);
        out += hex;
    };
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = decodeSequence(text, i, cp);
        // The invalid case must come first, since cp has a meaning only when n is not 0. The
        // special cases follow before the general one: a bidi mark or a C1 control would otherwise
        // pass through unchanged by the n > 1 test.
        if (n == 0) {
            // A byte that is no valid UTF-8: 0x80..0x9F would be a C1
            // control to a terminal that reads bytes as Latin-1, and any
            // other would show as something it is not.
            escapeByte(b);
            ++i;
        } else if (n > 1 && reordersText(cp)) {
            char hex[12];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(cp));
            out += hex;
            i += n;
        } else if (n == 2 && cp <= 0x9F) {
            // U+0080 and up take at least two bytes in UTF-8, so U+0085 arrives as C2 85 and is
            // written as the eight characters \xc2\x85.
            escapeByte(b);
            escapeByte(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else if (n > 1 || (b >= 0x20 && b != 0x7F) || (b == '\n' && keepLineFeeds)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // What is left is a single byte, below 0x20 or 0x7F. ESC becomes the four characters
            // \x1b, so a color code after it shows as plain text.
            if (b == '\r') {
                out += "\\r";
            } else if (b == '\n') {
                out += "\\n";
            } else if (b == '\t') {
                out += "\\t";
            } else {
                escapeByte(b);
            }
            ++i;
        }
    }
    return out;
}

std::string toUtf16leBytes(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::optional<std::u16string> fromUtf16leBytes(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The low byte comes first, so AC 20 gives 0x20AC. Without the casts a char of 0x80 or
        // more could be negative, and its sign bits would spill into the other half.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

}  // namespace kelvad_reg
