/*
 * Checks the text that formatValueLine gives for a value: first the exact line for each type, then
 * how long byte lists are wrapped, and last how names with line breaks are escaped. The wrapping
 * test splits the result into lines, measures each one and feeds the whole to parseRegFile, so
 * that layout and content are both held. The expected strings include the final line feed, which
 * the line splitting also relies on.
 */
#include "tools/kelvad-reg/value_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/kelvad-reg/reg_parser.h"

namespace kelvad_reg {
namespace {

// Text types written as hex are converted to UTF-16LE first: the seven bytes of "m" are five
// characters and give ten bytes, with the euro sign as ac,20. A dword is printed as a number from
// bytes stored low first, so FF FF FF FE gives feffffff. With any size but four bytes it falls
// back to hex(4).
TEST(ValueFormat, WritesEachTypeInTheFormThatReadsBack) {
    struct Case {
        std::string name;
        DWORD type;
        std::string data;
        std::string line;
    } cases[] = {
        {"", REG_SZ, "default", "@=\"default\"\n"},
        {"DNS Entry", REG_SZ, "", "\"DNS Entry\"=\"\"\n"},
        {"a\\\"b", REG_SZ, "c:\\x \"y\"", "\"a\\\\\\\"b\"=\"c:\\\\x \\\"y\\\"\"\n"},
        {"u", REG_SZ, "caf\xC3\xA9", "\"u\"=\"caf\xC3\xA9\"\n"},
        // Text a quoted string cannot carry goes as UTF-16LE bytes.
        {"nul", REG_SZ, std::string("a\0", 2), "\"nul\"=hex(1):61,00,00,00\n"},
        {"lf", REG_SZ, "a\nb", "\"lf\"=hex(1):61,00,0a,00,62,00\n"},
        {"cr", REG_SZ, "\r", "\"cr\"=hex(1):0d,00\n"},
        {"stray", REG_SZ, "\xFF", "\"stray\"=hex(1):ff,dc\n"},
        {"e", REG_EXPAND_SZ, "%A%", "\"e\"=hex(2):25,00,41,00,25,00\n"},
        {"e0", REG_EXPAND_SZ, "", "\"e0\"=hex(2):\n"},
        {"m", REG_MULTI_SZ, std::string("a\0\xE2\x82\xAC\0\0", 7), "\"m\"=hex(7):61,00,00,00,ac,20,00,00,00,00\n"},
        {"d", REG_DWORD, std::string("\x2a\0\0\0", 4), "\"d\"=dword:0000002a\n"},
        {"dmax", REG_DWORD, "\xFF\xFF\xFF\xFE", "\"dmax\"=dword:feffffff\n"},
        {"d2", REG_DWORD, "\1\2", "\"d2\"=hex(4):01,02\n"},
        {"d0", REG_DWORD, "", "\"d0\"=hex(4):\n"},
        {"b", REG_BINARY, std::string("\0\xAB", 2), "\"b\"=hex:00,ab\n"},
        {"b0", REG_BINARY, "", "\"b0\"=hex:\n"},
        {"none", REG_NONE, "\1", "\"none\"=hex(0):01\n"},
        {"q", REG_QWORD, "\1", "\"q\"=hex(b):01\n"},
        {"big", 0xABCDEF12u, "", "\"big\"=hex(abcdef12):\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValueLine(c.name, c.type, c.data), c.line) << "value: " << c.name;
}

TEST(ValueFormat, WrapsLongByteListsWithinTheLineWidth) {
    // The name and "=hex:" take 10 characters, 23 bytes with their commas take 69 and the
    // backslash one, which makes 80. The other 7 bytes go to the second line.
    EXPECT_EQ(formatValueLine("abc", REG_BINARY, std::string(30, '\x11')),
              // Exactly 80 characters: the line is filled, not cut short.
              "\"abc\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
              "  11,11,11,11,11,11,11\n");

    // Every length around the edges of a line: each line fits, each but the
    // last ends with ",\", each but the first starts with two spaces, and the
    // whole reads back to the same bytes.
    for (std::size_t nameLength : {1u, 40u, 70u, 74u, 75u, 76u, 77u}) {
        for (std::size_t size = 0; size < 120; ++size) {
            std::string data(size, '\0');
            // 37 is odd, so the values repeat only after 256 steps. With fewer than 120 bytes all
            // differ, and a byte lost, doubled or swapped at a line break shows.
            for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 37);
            const std::string name(nameLength, 'n');
            const std::string text = formatValueLine(name, REG_BINARY, data);
            const std::string where = "name length " + std::to_string(nameLength) + ", size " + std::to_string(size);

            std::size_t start = 0, lines = 0;
            while (start < text.size()) {
                const std::size_t end = text.find('\n', start);
                const std::string line = text.substr(start, end - start);
                const bool last = end + 1 == text.size();
                // Only the first line may be longer, by its name and one byte.
                const std::size_t limit = lines == 0 ? std::max(kLineWidth, name.size() + 2 + 5 + 4) : kLineWidth;
                // The sum in the limit counts the two quotes, "=hex:" and one byte with its comma
                // and backslash. A name of 70 characters gives 81, just past the width, while one
                // of 40 gives 51 and leaves the normal width in force.
                EXPECT_LE(line.size(), limit) << where << ", line " << lines;
                if (!last) {
                    EXPECT_TRUE(line.ends_with(",\\")) << where << ", line " << lines;
                }
                if (lines > 0) {
                    EXPECT_TRUE(line.starts_with("  ") && line[2] != ' ') << where << ", line " << lines;
                }
                start = end + 1;
                ++lines;
            }
            // The value line needs a header and a key around it to parse. The key line gives
            // operation 0, so the value is operation 1.
            const ParseResult back = parseRegFile("REGEDIT4\n[HKLM]\n" + text);
            ASSERT_FALSE(back.error) << where << ": " << back.error->message;
            EXPECT_EQ(back.operations.at(1).data, data) << where;
        }
    }
}

TEST(ValueFormat, KeepsTheFirstByteBesideAVeryLongName) {
    const std::string name(100, 'n');
    const std::string text = formatValueLine(name, REG_BINARY, "\1\2");
    // Only the first line may pass the width, and only through the name.
    EXPECT_EQ(text, "\"" + name + "\"=hex:01,\\\n  02\n");
}

TEST(ValueFormat, EscapesLineBreaksOfNamesToKeepThemOnTheirLine) {
    EXPECT_FALSE(holdsLineBreak("a b\t\"\\]"));
    EXPECT_TRUE(holdsLineBreak("a\nb"));
    EXPECT_TRUE(holdsLineBreak("a\r"));
    // The real line feed and carriage return become \n and \r, while the backslash already in the
    // name is doubled. That keeps a name holding a backslash and an "n" apart from one holding a
    // line feed.
    EXPECT_EQ(formatValueLine("a\nb\r\\n", REG_DWORD, std::string("\1\0\0\0", 4)),
              "\"a\\nb\\r\\\\n\"=dword:00000001\n");
}

}  // namespace
}  // namespace kelvad_reg
