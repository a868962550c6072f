/*
 * Checks how registry file text becomes a list of operations, and which line and message a faulty
 * file is refused with. Most tests build a file as a string, often behind a shared header line,
 * hand it to parseRegFile and compare the result with operations built by small helpers; one also
 * drives the parser step by step from a source that gives a few bytes at a time. Line numbers are
 * part of each expected operation, so adding or removing a line in a test's text shifts the
 * numbers expected after it.
 */
#include "tools/kelvad-reg/reg_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

// Failing comparisons print operations readably, data as hex.
void PrintTo(const Operation& op, std::ostream* os) {
    // Indexed by the numeric value of op.kind, so the names must stand in the order of the
    // enumerators, and a new kind needs its name here or the lookup runs past the array. gtest
    // finds PrintTo through the namespace of its argument, which is why it stands outside the
    // unnamed namespace below.
    static const char* kinds[] = {"CreateKey", "DeleteKey", "SetValue", "DeleteValue"};
    *os << "{" << kinds[static_cast<int>(op.kind)] << " line " << op.line << " key \"" << op.keyPath << "\" name \""
        << op.valueName << "\" type " << op.type << " data";
    // The step through unsigned char keeps a byte such as FF from being sign-extended and printed
    // as ffffffff. std::dec comes after each byte because std::hex sticks to the stream and would
    // turn later line numbers into hex. Bytes below 10 hex print as one digit.
    for (char c : op.data) *os << ' ' << std::hex << static_cast<int>(static_cast<unsigned char>(c)) << std::dec;
    *os << "}";
}

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\n";

// These helpers fill Operation by position, so they depend on the order of its members: kind,
// line, key path, value name, type, data. Members not given here keep their defaults, and the
// comparison with a parsed operation covers them too.
Operation createKey(std::size_t line, std::string path) { return {OperationKind::CreateKey, line, std::move(path)}; }
Operation deleteKey(std::size_t line, std::string path) { return {OperationKind::DeleteKey, line, std::move(path)}; }
// The key is the full path below the root, repeated for every value, because each operation
// carries its own path instead of relying on the createKey before it.
Operation setValue(std::size_t line, std::string key, std::string name, DWORD type, std::string data) {
    return {OperationKind::SetValue, line, std::move(key), std::move(name), type, std::move(data)};
}
Operation deleteValue(std::size_t line, std::string key, std::string name) {
    return {OperationKind::DeleteValue, line, std::move(key), std::move(name)};
}

// Parses a file that is expected to be good. A fault is recorded without ending the test, and the
// operations returned with it are still compared by the caller, which shows how far the parser
// got.
std::vector<Operation> parseOk(std::string_view file) {
    ParseResult result = parseRegFile(file);
    // The streamed text is evaluated only when the check fails, so result.error is dereferenced
    // only when there is an error.
    EXPECT_FALSE(result.error) << "file:\n"
                               << file << "\nerror at line " << result.error->line << ": " << result.error->message;
    return result.operations;
}

// FF FE is the byte order mark of UTF-16LE; the text follows as two bytes for each unit, low byte
// first.
std::string utf16leFile(std::string_view utf8) { return "\xFF\xFE" + toUtf16leBytes(utf8ToUtf16(utf8)); }

TEST(RegParser, ReadsKeysValuesAndDeletionsWithTheirLines) {
    const std::string file = std::string(kHeader) +
        "\n"
        "; a comment\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n"
        "\"DNS Entry\"=\"\"\n"
        "@=\"default\"\n"
        "   ; an indented comment\n"
        "\"Spaced\"  =  \"x\"  \t\n"
        "\"Gone\"=-\n"
        "\n"
        "[hklm]\n"
        "@=dword:1\n"
        "[-HKLM\\Old\\Tree]\n"
        "[HKLM\\a] b]\n"
        "  \"e\\\\sc\\\"aped\"=\"\"\n";
    // The root is dropped from every path, whatever its spelling or case, so [hklm] becomes the
    // empty path. The unnamed value @ gets an empty name.
    const std::vector<Operation> expected = {
        createKey(4, "SOFTWARE\\MELDRIX\\Kelvad"),
        setValue(5, "SOFTWARE\\MELDRIX\\Kelvad", "DNS Entry", REG_SZ, ""),
        setValue(6, "SOFTWARE\\MELDRIX\\Kelvad", "", REG_SZ, "default"),
        setValue(8, "SOFTWARE\\MELDRIX\\Kelvad", "Spaced", REG_SZ, "x"),
        deleteValue(9, "SOFTWARE\\MELDRIX\\Kelvad", "Gone"),
        createKey(11, ""),  // the root itself
        setValue(12, "", "", REG_DWORD, std::string("\1\0\0\0", 4)),
        deleteKey(13, "Old\\Tree"),
        createKey(14, "a] b"),  // the name runs to the last ']'
        setValue(15, "a] b", "e\\sc\"aped", REG_SZ, ""),
    };
    EXPECT_EQ(parseOk(file), expected);
}

TEST(RegParser, ReadsEveryFormOfData) {
    // `data` is what stands after the equals sign, `bytes` what must be stored. Bytes holding a
    // NUL are built with an explicit length, since a plain literal would end at the first one. A
    // dword is stored low byte first: 0000002a becomes 2a 00 00 00. The hex(7) row reads the units
    // 0061, 0000, 20AC, 0000, 0000 and stores 1 + 1 + 3 + 1 + 1 = 7 bytes.
    struct Case {
        std::string data;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"\"\"", REG_SZ, ""},
        {"\"a\\\\b\\\"c\"", REG_SZ, "a\\b\"c"},
        {"\"caf\xC3\xA9 \xFF ;]=\"", REG_SZ, "caf\xC3\xA9 \xFF ;]="},  // bytes as they are, no NUL added
        {"dword:0000002a", REG_DWORD, std::string("\x2a\0\0\0", 4)},
        {"dword:1", REG_DWORD, std::string("\1\0\0\0", 4)},
        {"dword:FFFFFFFE", REG_DWORD, "\xFE\xFF\xFF\xFF"},
        {"DWORD:10", REG_DWORD, std::string("\x10\0\0\0", 4)},
        {"hex:", REG_BINARY, ""},
        {"hex:00,ff,7F", REG_BINARY, std::string("\0\xFF\x7F", 3)},
        {"hex: 01 , 02 ,03", REG_BINARY, "\1\2\3"},
        {"hex(3):01", REG_BINARY, "\1"},
        {"hex(0):", REG_NONE, ""},
        {"hex(b):01,02", REG_QWORD, "\1\2"},
        {"hex(FFFFFFFF):01", 0xFFFFFFFFu, "\1"},
        {"hex(4):01,02", REG_DWORD, "\1\2"},  // a dword of the wrong size stays as given
        // Text types hold UTF-16LE in a 5.00 file and are stored as UTF-8.
        {"hex(2):25,00,41,00,25,00,00,00", REG_EXPAND_SZ, std::string("%A%\0", 4)},
        {"hex(7):61,00,00,00,ac,20,00,00,00,00", REG_MULTI_SZ, std::string("a\0\xE2\x82\xAC\0\0", 7)},
        {"hex(1):e9,00", REG_SZ, "\xC3\xA9"},
        {"hex(1):ff,dc,41,00", REG_SZ,
         "\xFF"
         "A"},  // U+DCFF stands for the byte FF
        {"hex(2):", REG_EXPAND_SZ, ""},
    };
    for (const Case& c : cases) {
        const std::string file = std::string(kHeader) + "[HKLM\\K]\n\"v\"=" + c.data + "\n";
        EXPECT_EQ(parseOk(file), (std::vector{createKey(2, "K"), setValue(3, "K", "v", c.type, c.bytes)}))
            << "data: " << c.data;
    }
}

TEST(RegParser, StoresTextDataOfARegedit4FileAsWritten) {
    // Under this header the text types are taken byte for byte: 25,41,00 stays three bytes, where
    // a 5.00 file would need pairs and refuse the odd count.
    const std::string file =
        "REGEDIT4\n[HKLM\\K]\n\"e\"=hex(2):25,41,00\n\"m\"=hex(7):61,00,62,00,00\n\"s\"=hex(1):ff\n";
    const std::vector<Operation> expected = {
        createKey(2, "K"), setValue(3, "K", "e", REG_EXPAND_SZ, std::string("%A\0", 3)),
        setValue(4, "K", "m", REG_MULTI_SZ, std::string("a\0b\0\0", 5)),
        setValue(5, "K", "s", REG_SZ, "\xFF"),  // an odd count is fine here
    };
    EXPECT_EQ(parseOk(file), expected);
}

TEST(RegParser, JoinsContinuationLinesBeforeConvertingText) {
    const std::string file = std::string(kHeader) +
        "[HKLM\\K]\n"
        "\"b\"=hex:01,02,\\\n"
        "    03,\\\n"
        "\t04\n"
        "\"t\"=hex(2):41,\\\n"  // a UTF-16 unit split across lines
        "  00,42,00\n"
        "\"after\"=\"\"\n";
    const std::vector<Operation> expected = {
        createKey(2, "K"), setValue(3, "K", "b", REG_BINARY, "\1\2\3\4"), setValue(6, "K", "t", REG_EXPAND_SZ, "AB"),
        setValue(8, "K", "after", REG_SZ, ""),  // lines still counted past the continuation
    };
    EXPECT_EQ(parseOk(file), expected);
}

TEST(RegParser, ReadsEveryAcceptedEncodingAlike) {
    // Non-ASCII text stands both in a key name and in a value, so a wrong decoding shows in either
    // operation.
    const std::string body = std::string(kHeader) + "[HKLM\\Caf\xC3\xA9]\n\"n\"=\"\xE2\x82\xAC\"\n";
    const std::vector<Operation> expected = {createKey(2, "Caf\xC3\xA9"),
                                             setValue(3, "Caf\xC3\xA9", "n", REG_SZ, "\xE2\x82\xAC")};

    std::string crlf;
    // Each LF becomes CRLF. The expected operations stay the same, so a CR left at a line's end
    // would show as a fault or a changed name.
    for (char c : body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"UTF-8", body},
        {"UTF-8 with CRLF", crlf},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + body},
        {"UTF-16LE", utf16leFile(body)},
        {"UTF-16LE with CRLF", utf16leFile(crlf)},
        {"UTF-8 without the last line end", body.substr(0, body.size() - 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(parseOk(c.file), expected) << c.name;

    // In a UTF-16 file a lone U+DC80..U+DCFF is the stray byte it stands for.
    std::string stray = "\xFF\xFE" + toUtf16leBytes(utf8ToUtf16(std::string(kHeader) + "[HKLM\\")) +
        toUtf16leBytes(u"\xDCFF") + toUtf16leBytes(utf8ToUtf16("]\n"));
    // The unit DCFF becomes the single byte FF, which is the whole key name here.
    EXPECT_EQ(parseOk(stray), (std::vector{createKey(2, "\xFF")}));
}

TEST(RegParser, ReportsTheFirstFaultWithItsLine) {
    struct Case {
        std::string body;  // the text after the 5.00 header line
        std::size_t line;
        std::string message;  // a part of the expected message
    } cases[] = {
        {"[HKEY_CURRENT_USER\\Software]\n", 2, "unknown root"},
        {"[HKCU]\n", 2, "unknown root"},
        {"[HKLM\\A\\\\B]\n", 2, "empty key name"},
        {"[HKLM\\A\\]\n", 2, "empty key name"},
        {"[HKLM\\]\n", 2, "empty key name"},
        {"[]\n", 2, "missing key name"},
        {"[HKLM\\A\n", 2, "missing ']'"},
        {"[HKLM\\A] x\n", 2, "after ']'"},
        {"[-HKLM]\n", 2, "cannot be deleted"},
        {"\"a\"=\"b\"\n", 2, "value outside a key"},
        {"[-HKLM\\A]\n\"a\"=\"b\"\n", 3, "value outside a key"},
        {"[HKLM\\K]\n\"a\"\n", 3, "missing '='"},
        {"[HKLM\\K]\n\"a\" \"b\"\n", 3, "missing '='"},
        {"[HKLM\\K]\n\"a=\"b\"\n", 3, "missing '='"},
        {"[HKLM\\K]\n\"a\n", 3, "unterminated value name"},
        {"[HKLM\\K]\n\"a\"=\"b\n", 3, "unterminated string"},
        {"[HKLM\\K]\n\"a\"=\"b\\\"\n", 3, "unterminated string"},
        {"[HKLM\\K]\n\"a\\q\"=\"b\"\n", 3, "unknown escape"},
        {"[HKLM\\K]\n\"a\"=\"b\\n\"\n", 3, "unknown escape"},
        {"[HKLM\\K]\n\"a\"=\"b\" x\n", 3, "after the string"},
        {"[HKLM\\K]\n\"a\"=\n", 3, "missing data"},
        {"[HKLM\\K]\n@\n", 3, "missing '='"},
        {"[HKLM\\K]\n\"a\"=dword:\n", 3, "bad dword"},
        {"[HKLM\\K]\n\"a\"=dword:123456789\n", 3, "bad dword"},
        {"[HKLM\\K]\n\"a\"=dword:12g\n", 3, "bad dword"},
        {"[HKLM\\K]\n\"a\"=dword:-1\n", 3, "bad dword"},
        {"[HKLM\\K]\n\"a\"=hex:1\n", 3, "bad hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:123\n", 3, "bad hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:0g\n", 3, "bad hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:01,,02\n", 3, "bad hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:01,\n", 3, "missing hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:01 02\n", 3, "expected ','"},
        {"[HKLM\\K]\n\"a\"=hex(:01\n", 3, "bad type"},
        {"[HKLM\\K]\n\"a\"=hex():01\n", 3, "bad type"},
        {"[HKLM\\K]\n\"a\"=hex(123456789):01\n", 3, "bad type"},
        {"[HKLM\\K]\n\"a\"=hex(2)01\n", 3, "missing ':'"},
        {"[HKLM\\K]\n\"a\"=text\n", 3, "unknown kind of data"},
        {"[HKLM\\K]\n\"a\"=hex(2):41\n", 3, "odd number of bytes"},
        {"[HKLM\\K]\n\"a\"=hex(7):00,d8,00,00\n", 3, "invalid UTF-16"},
        {"[HKLM\\K]\n\"a\"=hex(1):00,dc\n", 3, "invalid UTF-16"},  // U+DC00 stands for no byte
        {"[HKLM\\K]\nfoo\n", 3, "not a key, a value or a comment"},
        {std::string("[HKLM\\K]\n\"a\0b\"=\"\"\n", 18), 3, "NUL"},
        {std::string("[HKLM\\a\0b]\n", 11), 2, "NUL"},
        // A raw CR in a name is refused; the escaped form is the only way in.
        {"[HKLM\\a\rb]\n", 2, "cannot hold a CR"},
        {"[HKLM\\K]\n\"a\rb\"=\"\"\n", 3, "cannot hold a CR"},
        {"[\"HKLM\\\\a\rb\"]\n", 2, "cannot hold a CR"},
        {"[\"HKLM\\\\a\\tb\"]\n", 2, "unknown escape"},
        {"[\"HKLM\\\\a\"b]\n", 2, "after the quoted key name"},
        {"[\"HKLM\\\\a]\n", 2, "unterminated key name"},
        {"[\"HKLM\\\\a\\\\\"]\n", 2, "empty key name"},
        {"[\"HKCU\\\\a\\n\"]\n", 2, "unknown root"},
        // Faults inside continued data are told at their own line, and
        // data that ends with a continuation at the end of the file at its last.
        {"[HKLM\\K]\n\"a\"=hex:01,\\\n  02,\\\n  zz\n", 5, "bad hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:01,\\\n", 3, "missing hex byte"},
        {"[HKLM\\K]\n\"a\"=hex:01,\\\n\n", 4, "missing hex byte"},
        // Only the first fault counts.
        {"[HKLM\\K]\n\"a\"=\"\"\n\"b\"=dword:x\n[HKCU]\n", 4, "bad dword"},
    };
    for (const Case& c : cases) {
        const ParseResult result = parseRegFile(std::string(kHeader) + c.body);
        // This check ends the test when there is no error, because the lines after it dereference
        // result.error.
        ASSERT_TRUE(result.error) << "body:\n" << c.body;
        EXPECT_EQ(result.error->line, c.line) << "body:\n" << c.body << "message: " << result.error->message;
        // Only a part of the message is compared, so its wording may change around the part named
        // in the table.
        EXPECT_NE(result.error->message.find(c.message), std::string::npos)
            << "body:\n"
            << c.body << "message: " << result.error->message;
    }
}

// Names holding a line break are written escaped: \r and \n in a quoted
// value name, and a key name quoted whole, its levels split by \\. A
// backslash and a letter stay what they were in plain names.
TEST(RegParser, ReadsEscapedLineBreaksInNames) {
    // In the quoted key name the escaped quotes and the ']' belong to the name; it ends at the
    // first quote that is not escaped, and the ']' after that closes the key.
    const std::string file = std::string(kHeader) +
        "[\"HKEY_LOCAL_MACHINE\\\\A\\nB\\\\c\\r\\\"q\\\"]\"]\n"
        "\"x\\ny\\r\"=\"1\"\n"
        "\"x\\\\ny\"=\"2\"\n"
        "[-\"HKLM\\\\A\\n\"]\n"
        "[\"HKLM\"]\n"
        "[HKLM\\A\\nB]\n";
    // The first path has two levels, one with an LF inside and one with a CR, quotes and a
    // bracket. The values that follow repeat it in full.
    const std::vector<Operation> expected = {
        createKey(2, "A\nB\\c\r\"q\"]"),
        setValue(3, "A\nB\\c\r\"q\"]", "x\ny\r", REG_SZ, "1"),
        setValue(4, "A\nB\\c\r\"q\"]", "x\\ny", REG_SZ, "2"),  // \\ then n: a backslash and a letter
        deleteKey(5, "A\n"),
        createKey(6, ""),
        createKey(7, "A\\nB"),  // plain: the levels A and nB
    };
    EXPECT_EQ(parseOk(file), expected);
}

// The file is read in pieces: a line, a CRLF, a UTF-16 unit or a surrogate
// pair cut by the end of a piece reads as if it were whole.
TEST(RegParser, ReadsLinesLongerThanWhatItReadsAtOnce) {
    // The repeated piece is 7 bytes in UTF-8 and 5 units in UTF-16, so its characters fall at
    // changing offsets from any even-sized cut. The loop stops at 42858 repeats, 300006 bytes.
    std::string text;
    while (text.size() < 300'000) text += "ab\xF0\x9F\x98\x80 ";  // U+1F600: a pair in UTF-16
    // The second value starts one byte later in the pattern, which moves its characters against
    // the cuts once more. The header ends in LF and these lines in CRLF, so both kinds of line end
    // meet in one file.
    const std::string body = "[HKLM\\K]\r\n\"v\"=\"" + text + "\"\r\n\"w\"=\"" + text.substr(1) + "\"\r\n";
    const std::vector<Operation> expected = {
        createKey(2, "K"),
        setValue(3, "K", "v", REG_SZ, text),
        setValue(4, "K", "w", REG_SZ, text.substr(1)),
    };
    EXPECT_EQ(parseOk(std::string(kHeader) + body), expected);
    EXPECT_EQ(parseOk("\xEF\xBB\xBF" + std::string(kHeader) + body), expected);  // the mark shifts every piece
    EXPECT_EQ(parseOk(utf16leFile(std::string(kHeader) + body)), expected);

    // A pipe may give any number of bytes at a time, odd ones too.
    struct Trickle : ByteSource {
        // A view, not a copy: the string it is set from must outlive the source.
        std::string_view rest;
        long read(char* buffer, std::size_t size) override {
            // At most three bytes a call, so in UTF-16 every other read ends in the middle of a
            // unit. Once `rest` is empty the result is 0, which marks the end.
            const std::size_t n = std::min({size, rest.size(), std::size_t{3}});
            rest.copy(buffer, n);
            rest.remove_prefix(n);
            return static_cast<long>(n);
        }
    };
    // The list keeps its strings for the whole loop, so the view taken of each stays valid while
    // the parser reads.
    for (const std::string& file : {std::string(kHeader) + body, utf16leFile(std::string(kHeader) + body)}) {
        Trickle source;
        source.rest = file;
        RegParser parser(source);
        std::vector<Operation> got;
        // One operation is filled again on each call, so it is copied into the list. The loop ends
        // when next returns false, and error() then has to be asked whether a fault was the
        // reason.
        for (Operation op{OperationKind::CreateKey, 0}; parser.next(op);) got.push_back(op);
        EXPECT_FALSE(parser.error());
        EXPECT_EQ(got, expected);
    }
}

TEST(RegParser, RefusesFilesWithoutAHeaderOrInAnUnreadableEncoding) {
    struct Case {
        const char* name;
        std::string file;
        std::size_t line;
        std::string message;
    } cases[] = {
        {"empty", "", 1, "first line"},
        {"other header", "REGEDIT5\n[HKLM\\K]\n", 1, "first line"},
        {"header not first", "\nREGEDIT4\n", 1, "first line"},
        {"UTF-16BE", std::string("\xFE\xFF\0W", 4), 1, "big-endian"},
        {"UTF-16LE, odd size", utf16leFile(std::string(kHeader) + "[HKLM\\K]\n") + "x", 3, "odd number of bytes"},
        {"UTF-16LE without its mark", toUtf16leBytes(utf8ToUtf16(kHeader)), 1, "first line"},
        {"UTF-16LE, lone high surrogate",
         "\xFF\xFE" + toUtf16leBytes(utf8ToUtf16(std::string(kHeader) + "[HKLM\\K]\n")) + toUtf16leBytes(u"\xD800\n"),
         3, "unpaired surrogate"},
    };
    for (const Case& c : cases) {
        const ParseResult result = parseRegFile(c.file);
        ASSERT_TRUE(result.error) << c.name;
        EXPECT_EQ(result.error->line, c.line) << c.name << ": " << result.error->message;
        EXPECT_NE(result.error->message.find(c.message), std::string::npos) << c.name << ": " << result.error->message;
    }
    // CRLF after the header is accepted, and a file with a header and no keys is no error.
    EXPECT_FALSE(parseRegFile("REGEDIT4\r\n").error);  // the older header is fine too
}

}  // namespace
}  // namespace kelvad_reg
