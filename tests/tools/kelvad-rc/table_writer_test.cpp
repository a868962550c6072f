#include "tools/kelvad-rc/table_writer.h"

#include <gtest/gtest.h>

namespace kelvad_rc {
namespace {

TEST(TableWriter, StringLiteralsEscapeWhatCppNeedsAndKeepUtf8) {
    const struct {
        std::string bytes;
        std::string literal;
    } cases[] = {
        {"", R"("")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\root", R"("C:\\root")"},
        {"1\n2\t3", R"("1\n2\t3")"},
        // Octal, not \x: the digit after the escape must stay a digit.
        {std::string("\x01"
                     "7",
                     2),
         R"("\0017")"},
        {std::string("a\0b", 3), R"("a\000b")"},
        {"\r\x7F", R"("\015\177")"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "\"Gr\xC3\xB6\xC3\x9F"
         "e\""},
        // Two question marks would start a trigraph, which compilers warn of.
        {"?"
         "?=",
         R"("?\?=")"},
        {"? ?", R"("? ?")"},
    };
    for (const auto& c : cases) EXPECT_EQ(cppStringLiteral(c.bytes), c.literal) << "bytes: " << c.bytes;
}

// C++ has no empty arrays: empty tables must be null pointers.
TEST(TableWriter, EmptyTablesAreNullPointers) {
    const std::string none = resourceTableSource({}, "empty.rc");
    EXPECT_NE(none.find("moduleResources = {nullptr, 0, nullptr, 0};"), std::string::npos) << none;
    EXPECT_EQ(none.find("[]"), std::string::npos) << none;

    ResourceScript script;
    script.dialogs.emplace_back().id = {7, ""};
    const std::string bare = resourceTableSource(script, "bare.rc");
    EXPECT_NE(bare.find(", nullptr, 0},"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("ControlTemplate k"), std::string::npos) << bare;
    EXPECT_NE(bare.find("moduleResources = {kDialogs, 1, nullptr, 0};"), std::string::npos) << bare;
}

// Names and file names also land in comments, where a raw line end would
// turn the rest of the name into code.
TEST(TableWriter, NamesStayInsideTheirComments) {
    ResourceScript script;
    Dialog& dialog = script.dialogs.emplace_back();
    dialog.id = {0, "A\nint injected;"};
    dialog.controls.push_back(Control{"STATIC", "", -1, 0, 0, 1, 1, 0, 0});
    const std::string source = resourceTableSource(script, "x.rc\nint alsoInjected;");
    EXPECT_EQ(source.find("\nint injected;"), std::string::npos) << source;
    EXPECT_EQ(source.find("\nint alsoInjected;"), std::string::npos) << source;
}

}  // namespace
}  // namespace kelvad_rc
