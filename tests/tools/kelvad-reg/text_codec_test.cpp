#include "tools/kelvad-reg/text_codec.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvad_reg {
namespace {

std::string hexOf(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

// The one promise the export depends on: any bytes come back unchanged.
void expectRoundTrip(std::string_view bytes) {
    const Utf16Decoded back = utf16ToUtf8(utf8ToUtf16(bytes));
    ASSERT_TRUE(back.ok) << "input: " << hexOf(bytes);
    ASSERT_EQ(back.text, bytes) << "input: " << hexOf(bytes);
}

TEST(TextCodec, MapsValidSequencesToCodePointsAndStrayBytesToLowSurrogates) {
    struct Case {
        std::string bytes;
        std::u16string units;
        bool valid;
    } cases[] = {
        {"", u"", true},
        {"Port 80", u"Port 80", true},
        {"\xC3\xA9", u"\u00E9", true},
        {"\xE2\x82\xAC", u"\u20AC", true},
        {"\xF0\x9D\x84\x9E", u"\xD834\xDD1E", true},  // past U+FFFF: a surrogate pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
        {"\xFF", u"\xDCFF", false},
        {"\x80"
         "a",
         u"\xDC80"
         "a",
         false},
        {"\xC3", u"\xDCC3", false},  // truncated at the end
        {"\xE2\x82"
         "a",
         u"\xDCE2\xDC82"
         "a",
         false},                                                   // truncated inside
        {"\xC0\xAF", u"\xDCC0\xDCAF", false},                      // overlong
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF", false},            // overlong, 3 bytes
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80", false},            // an encoded surrogate is no character
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", false},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.bytes), c.units) << "input: " << hexOf(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << "input: " << hexOf(c.bytes);
        expectRoundTrip(c.bytes);
    }
}

TEST(TextCodec, EveryStringOfUpToTwoBytesSurvivesTheRoundTrip) {
    for (int a = 0; a < 256; ++a) {
        expectRoundTrip(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) expectRoundTrip(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
}

TEST(TextCodec, LongerMixesOfLeadAndContinuationBytesSurviveTheRoundTrip) {
    // Bytes chosen to form valid, truncated and overlong sequences next to
    // each other, where a decoder that swallows or merges bytes goes wrong.
    const std::string alphabet("a\x00\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF4\xF5\xFF", 20);
    std::mt19937 random(1234);
    for (int i = 0; i < 100000; ++i) {
        std::string bytes(1 + random() % 7, '\0');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        expectRoundTrip(bytes);
    }
}

TEST(TextCodec, RefusesLoneSurrogatesOutsideTheByteRange) {
    struct Case {
        std::u16string units;
        std::size_t errorIndex;
    } cases[] = {
        {u"ab\xD800", 2},  // high surrogate at the end
        {u"\xD800"
         "a",
         0},              // high surrogate without its low one
        {u"a\xDC00", 1},  // low surrogate below U+DC80
        {u"\xDD00", 0},   // low surrogate above U+DCFF
        {u"\xD800\xD800\xDC00", 0},
    };
    for (const Case& c : cases) {
        const Utf16Decoded decoded = utf16ToUtf8(c.units);
        EXPECT_FALSE(decoded.ok) << "case at index " << c.errorIndex;
        EXPECT_EQ(decoded.errorIndex, c.errorIndex);
    }
    // A high surrogate followed by U+DC80 is a pair, not a stray byte.
    EXPECT_EQ(utf16ToUtf8(u"\xD800\xDC80").text, "\xF0\x90\x82\x80");
}

TEST(TextCodec, Utf16leBytesAreLowByteFirst) {
    EXPECT_EQ(toUtf16leBytes(u"A\u20AC"), std::string("A\0\xAC\x20", 4));
    EXPECT_EQ(fromUtf16leBytes(std::string("A\0\xAC\x20", 4)), std::u16string(u"A\u20AC"));
    EXPECT_EQ(fromUtf16leBytes(""), std::u16string());
    EXPECT_FALSE(fromUtf16leBytes("abc").has_value());  // odd length
}

// What a terminal would act on, or show as something else, is shown as an
// escape instead; text it only displays is left as it is.
TEST(TextCodec, VisibleControlsEscapesWhatATerminalActsOn) {
    struct Case {
        std::string text;
        std::string shown;
        std::string shownKeepingLineFeeds;
    } cases[] = {
        {"plain \\ \"text\" \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "", ""},  // "" here: the text itself
        {"\x1b]0;pwned\x07\x1b[?25l\x1b[2J", "\\x1b]0;pwned\\x07\\x1b[?25l\\x1b[2J", ""},
        {std::string("a\0b\x7f", 4), "a\\x00b\\x7f", ""},
        {"\t\r\n", "\\t\\r\\n", "\\t\\r\n"},
        {"\xC2\x80\xC2\x9b\xC2\x9f\xC2\xA0", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f\xC2\xA0",
         ""},                                                                // C1 in UTF-8; U+00A0 is no control
        {"\x80\x9b\x9f\xA0\xFF\xC2", "\\x80\\x9b\\x9f\\xa0\\xff\\xc2", ""},  // no valid UTF-8: every byte shown
        {"ab\xE2\x80\xAE"
         "cd\xE2\x80\x8F\xE2\x81\xA6",
         "ab\\u202ecd\\u200f\\u2066", ""},     // bidi overrides and marks
        {"\xE2\x80\x8D\xE2\x80\xAF", "", ""},  // a joiner and a narrow space only show
        {"\xE2\x80\x9b", "", ""},              // a continuation byte inside a sequence is no control
    };
    for (const Case& c : cases) {
        const std::string shown = c.shown.empty() ? c.text : c.shown;
        EXPECT_EQ(visibleControls(c.text), shown) << hexOf(c.text);
        EXPECT_EQ(visibleControls(c.text, true), c.shownKeepingLineFeeds.empty() ? shown : c.shownKeepingLineFeeds)
            << hexOf(c.text);
        EXPECT_EQ(visibleControls(shown), shown) << "shown again: " << hexOf(c.text);
    }
}

}  // namespace
}  // namespace kelvad_reg
