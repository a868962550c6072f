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
        writer.beginKey("HKEY_LOCAL_MACHINE\\\xFF");
        writer.endKey();
        const std::string expected = encoding == Encoding::Utf8
                                         ? "[HKEY_LOCAL_MACHINE\\\xFF]\n\n"
                                         : toUtf16leBytes(utf8ToUtf16("[HKEY_LOCAL_MACHINE\\")) +
                                               toUtf16leBytes(u"\xDCFF]\r\n\r\n");
        EXPECT_EQ(out.str(), expected) << (encoding == Encoding::Utf8 ? "UTF-8" : "UTF-16LE");
    }
}

TEST(RegWriter, RefusesNamesWithLineBreaksAndWritesNothingForThem) {
    std::ostringstream out;
    RegWriter writer(out, Encoding::Utf8);
    EXPECT_FALSE(writer.beginKey("HKEY_LOCAL_MACHINE\\a\nb"));
    EXPECT_TRUE(writer.beginKey("HKEY_LOCAL_MACHINE\\a"));
    EXPECT_FALSE(writer.addValue("x\r", REG_SZ, ""));
    EXPECT_TRUE(writer.addValue("x", REG_SZ, "\r\n"));  // data with line breaks has its hex form
    writer.endKey();
    EXPECT_EQ(out.str(), "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=hex(1):0d,00,0a,00\n\n");
}

}  // namespace
}  // namespace kelvad_reg
