// UTF-8 both ways: the bytes of code points at each length's bounds, and what
// each of the two rules makes of bytes that are no character or not only one.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using platform::text::appendUtf8;
using platform::text::decodeUtf8;
using platform::text::Utf8Char;
using platform::text::Utf8Rules;

std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (char c : bytes) std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c)), out += b;
    return out;
}

std::string encoded(char32_t c) {
    std::string s;
    appendUtf8(s, c);
    return s;
}

TEST(Utf8, CodePointsAtTheBoundsOfEachLength) {
    struct Case {
        char32_t cp;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        EXPECT_EQ(encoded(c.cp), c.bytes);
        for (Utf8Rules rules : {Utf8Rules::Strict, Utf8Rules::Loose}) {
            Utf8Char got = decodeUtf8(c.bytes + "x", rules);  // what follows is not read
            EXPECT_TRUE(got.valid());
            EXPECT_EQ(got.cp, c.cp);
            EXPECT_EQ(got.length, c.bytes.size());
        }
    }
}

// Every scalar value comes back from its bytes, by either rule.
TEST(Utf8, EveryScalarValueRoundTrips) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) c = 0xE000;
        const std::string s = encoded(c);
        for (Utf8Rules rules : {Utf8Rules::Strict, Utf8Rules::Loose}) {
            Utf8Char got = decodeUtf8(s, rules);
            if (!got.valid() || got.cp != c || got.length != s.size()) {
                FAIL() << "U+" << std::hex << static_cast<unsigned>(c) << " as " << hex(s);
            }
        }
    }
}

// What is not a character, or not only one. Strict is what the terminal
// reads; Loose what controls draw, and it takes what Strict refuses as
// spelled: overlong forms, surrogates, values past U+10FFFF up to U+1FFFFF.
TEST(Utf8, InvalidOverlongAndIncompleteBytesByEachRule) {
    constexpr auto V = Utf8Char::Valid, X = Utf8Char::Invalid, I = Utf8Char::Incomplete;
    struct Result {
        Utf8Char::Status status;
        size_t length;
        char32_t cp = 0;
    };
    struct Case {
        std::string bytes;
        Result strict, loose;
    } cases[] = {
        {"", {I, 0}, {I, 0}},
        // Bytes that start no character.
        {"\x80", {X, 1}, {X, 1}},
        {"\xBF\x80", {X, 1}, {X, 1}},
        {"\xF8\x88\x80\x80\x80", {X, 1}, {X, 1}},
        {"\xFF", {X, 1}, {X, 1}},
        // F5..F7 lead past U+10FFFF: refused at once, or read.
        {"\xF4\x90\x80\x80", {X, 4}, {V, 4, 0x110000}},
        {"\xF5\x80\x80\x80", {X, 1}, {V, 4, 0x140000}},
        {"\xF7\xBF\xBF\xBF", {X, 1}, {V, 4, 0x1FFFFF}},
        {"\xF5", {X, 1}, {I, 0}},
        // Overlong forms, refused whole: C0 and C1 are read as leads.
        {std::string("\xC0\x80", 2), {X, 2}, {V, 2, 0}},
        {"\xC1\xBF", {X, 2}, {V, 2, 0x7F}},
        {"\xE0\x9F\xBF", {X, 3}, {V, 3, 0x7FF}},
        {"\xF0\x8F\xBF\xBF", {X, 4}, {V, 4, 0xFFFF}},
        // Surrogates.
        {"\xED\xA0\x80", {X, 3}, {V, 3, 0xD800}},
        {"\xED\xBF\xBF", {X, 3}, {V, 3, 0xDFFF}},
        // Continuation bytes that break off (here at 0x41, "A"): refused up to
        // the byte that breaks them, which starts anew.
        {"\xC3\x41", {X, 1}, {X, 1}},
        {"\xE2\x82\x41", {X, 2}, {X, 2}},
        {"\xF0\x9F\x98\xC3\xA9", {X, 3}, {X, 3}},
        // The text ends inside a character; a break before the end wins.
        {"\xC3", {I, 0}, {I, 0}},
        {"\xE2\x82", {I, 0}, {I, 0}},
        {"\xF0\x9F\x98", {I, 0}, {I, 0}},
        {"\xE0\x80", {I, 0}, {I, 0}},
        {"\xE2\x41", {X, 1}, {X, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        for (auto [rules, want] : {std::pair{Utf8Rules::Strict, c.strict}, std::pair{Utf8Rules::Loose, c.loose}}) {
            SCOPED_TRACE(rules == Utf8Rules::Strict ? "strict" : "loose");
            Utf8Char got = decodeUtf8(c.bytes, rules);
            EXPECT_EQ(got.status, want.status);
            EXPECT_EQ(got.length, want.length);
            if (want.status == V) {
                EXPECT_EQ(got.cp, want.cp);
            }
        }
    }
}

// Nothing is refused on the way out: a surrogate, or a value past U+10FFFF,
// is written as spelled, and the loose rules read it back.
TEST(Utf8, EncodesWhatTheLooseRulesReadBack) {
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0x1FFFFF}}) {
        const std::string s = encoded(c);
        SCOPED_TRACE(hex(s));
        EXPECT_FALSE(decodeUtf8(s, Utf8Rules::Strict).valid());
        Utf8Char got = decodeUtf8(s, Utf8Rules::Loose);
        EXPECT_TRUE(got.valid());
        EXPECT_EQ(got.cp, c);
        EXPECT_EQ(got.length, s.size());
    }
}

}  // namespace
