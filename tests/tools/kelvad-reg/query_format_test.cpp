#include "tools/kelvad-reg/query_format.h"

#include <gtest/gtest.h>

namespace kelvad_reg {
namespace {

TEST(QueryFormat, PrintsEachTypeForAReader) {
    struct Case {
        DWORD type;
        std::string data;
        std::string printed;
    } cases[] = {
        {REG_SZ, "80", "80\n"},
        {REG_SZ, "", "\n"},
        {REG_SZ, "a\"\\b", "a\"\\b\n"},  // as stored, not escaped
        {REG_EXPAND_SZ, "%HOME%\\www", "%HOME%\\www\n"},
        {REG_EXPAND_SZ, std::string("%H%\0", 4), "%H%\n"},  // the terminating NUL is not text
        {REG_SZ, std::string("a\0b", 3), "a\n"},
        {REG_MULTI_SZ, std::string("a\0bc\0\0", 6), "a\nbc\n"},
        {REG_MULTI_SZ, std::string("a\0bc\0", 5), "a\nbc\n"},      // without the list's own NUL
        {REG_MULTI_SZ, std::string("a\0\0b\0\0", 6), "a\n\nb\n"},  // an empty string inside stays
        {REG_MULTI_SZ, "", ""},
        {REG_DWORD, std::string("\x50\0\0\0", 4), "80\n"},
        {REG_DWORD, "\xFF\xFF\xFF\xFF", "4294967295\n"},  // unsigned
        {REG_DWORD, "\1\2", "hex(4):01,02\n"},
        {REG_BINARY, std::string("\0\xFF", 2), "hex:00,ff\n"},
        {REG_QWORD, "", "hex(b):\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatQueryValue(c.type, c.data), c.printed)
            << "type " << c.type << ", " << c.data.size() << " bytes";
    }
}

// For a terminal, tabs and line breaks inside the text are escaped like any
// control; the line ends between strings are the layout's and stay.
TEST(QueryFormat, ShowsControlCharactersOfTheTextForATerminal) {
    struct Case {
        DWORD type;
        std::string data;
        std::string printed;
    } cases[] = {
        {REG_SZ, "a\tb\r\nc\x1b[2J\x07", "a\\tb\\r\\nc\\x1b[2J\\x07\n"},
        {REG_EXPAND_SZ, std::string("%H%\x9b\0\x1b", 7), "%H%\\x9b\n"},
        {REG_MULTI_SZ, std::string("a\n\0\xC2\x9b\0\0", 7), "a\\n\n\\xc2\\x9b\n"},
        {REG_BINARY, "\x1b", "hex:1b\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatQueryValue(c.type, c.data, true), c.printed) << "type " << c.type;
        EXPECT_EQ(formatQueryValue(c.type, c.data, false), formatQueryValue(c.type, c.data)) << "type " << c.type;
    }
}

}  // namespace
}  // namespace kelvad_reg
