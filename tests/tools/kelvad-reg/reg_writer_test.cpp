/*
 * Runs a RegWriter into a string stream and compares the bytes with text spelled out in the tests.
 * The calls follow the order of the output: the header where one is wanted, then for each key
 * beginKey, its addValue calls and endKey. Expected UTF-16LE bytes are built by giving the text
 * CRLF line ends and converting it with text_codec, so these tests rest on that codec.
 */
#include "tools/kelvad-reg/reg_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {
namespace {

std::string writeSample(Encoding encoding) {
    std::ostringstream out;
    RegWriter writer(out, encoding);
    writer.writeHeader();
    writer.beginKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad");
    writer.addValue("DNS Entry", REG_SZ, "");
    writer.addValue("", REG_SZ, "default");
    writer.endKey();
    writer.beginKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd");
    writer.addValue("Port", REG_SZ, "80");
    writer.endKey();
    // Read while the writer still exists, so endKey must already have put the whole block, its
    // closing blank line included, into the stream.
    return out.str();
}

constexpr std::string_view kSample =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n"
    "\"DNS Entry\"=\"\"\n"
    "@=\"default\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n"
    "\"Port\"=\"80\"\n"
    "\n";

TEST(RegWriter, WritesTheHeaderAndOneBlockPerKey) { EXPECT_EQ(writeSample(Encoding::Utf8), kSample); }

TEST(RegWriter, WritesTheSameTextAsUtf16leWithItsMarkAndCrlf) {
    std::string crlf;
    for (char c : kSample) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(writeSample(Encoding::Utf16le), "\xFF\xFE" + toUtf16leBytes(utf8ToUtf16(crlf)));
}

TEST(RegWriter, KeepsStrayBytesOfNamesInBothEncodings) {
    for (Encoding encoding : {Encoding::Utf8, Encoding::Utf16le}) {
        std::ostringstream out;
        RegWriter writer(out, encoding);
        // writeHeader is not called, so neither the version line nor, in UTF-16LE, the FF FE mark
        // is expected.
        writer.beginKey("HKEY_LOCAL_MACHINE\\\xFF");
        writer.endKey();
        // Byte FF starts no UTF-8 sequence. It becomes the lone low surrogate U+DCFF, given
        // directly here, and goes out as the bytes FF DC.
        const std::string expected = encoding == Encoding::Utf8
            ? "[HKEY_LOCAL_MACHINE\\\xFF]\n\n"
            : toUtf16leBytes(utf8ToUtf16("[HKEY_LOCAL_MACHINE\\")) + toUtf16leBytes(u"\xDCFF]\r\n\r\n");
        EXPECT_EQ(out.str(), expected) << (encoding == Encoding::Utf8 ? "UTF-8" : "UTF-16LE");
    }
}

// A name with a line break is escaped (a key's quoted whole), in both
// encodings: no raw CR or LF but the line ends. Names without one and data
// with one are written as before.
TEST(RegWriter, EscapesLineBreaksInNamesAndOnlyThere) {
    for (Encoding encoding : {Encoding::Utf8, Encoding::Utf16le}) {
        std::ostringstream out;
        RegWriter writer(out, encoding);
        // Quoting doubles the backslashes of a key name, those between levels too, so the
        // backslash and quote before the c come out as four characters.
        writer.beginKey("HKEY_LOCAL_MACHINE\\a\nb\\\"c\r");
        writer.addValue("x\r\n\\n", REG_SZ, "");
        writer.endKey();
        writer.beginKey("HKEY_LOCAL_MACHINE\\a");
        // Data goes another way than names: CR LF turns the string into hex(1) with its UTF-16LE
        // bytes.
        writer.addValue("x", REG_SZ, "\r\n");
        writer.endKey();
        std::string expected =
            "[\"HKEY_LOCAL_MACHINE\\\\a\\nb\\\\\\\"c\\r\"]\n\"x\\r\\n\\\\n\"=\"\"\n\n"
            "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=hex(1):0d,00,0a,00\n\n";
        if (encoding == Encoding::Utf16le) {
            std::string crlf;
            for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            expected = toUtf16leBytes(utf8ToUtf16(crlf));
        }
        EXPECT_EQ(out.str(), expected) << (encoding == Encoding::Utf8 ? "UTF-8" : "UTF-16LE");
    }
}

// To a terminal, control characters of names and data are shown as escapes;
// the layout's own line ends stay.
TEST(RegWriter, ShowsControlCharactersAsEscapesForATerminal) {
    std::ostringstream out;
    RegWriter writer(out, Encoding::Utf8, true);
    writer.beginKey("HKEY_LOCAL_MACHINE\\t\x1b]0;title\x07\n");
    // C2 9B is the control U+009B in UTF-8, and the 9B after it is a stray byte in the same range;
    // both are shown byte by byte.
    writer.addValue("\t\xc2\x9b\x9b", REG_SZ, "\x1b[2J\xc2\x80\x7f");
    writer.endKey();
    EXPECT_EQ(out.str(),
              "[\"HKEY_LOCAL_MACHINE\\\\t\\x1b]0;title\\x07\\n\"]\n"
              "\"\\t\\xc2\\x9b\\x9b\"=\"\\x1b[2J\\xc2\\x80\\x7f\"\n\n");
}

}  // namespace
}  // namespace kelvad_reg
