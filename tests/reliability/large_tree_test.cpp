// The generated tree that the reliability tests and the benchmarks share, at
// small sizes: it loads without a message, and the editor opening every page
// and pressing OK writes it back unchanged (each list as its store saves it).

#include "tests/support/large_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/win32.h"
#include "tests/support/editor_run.h"

namespace {

// One tree size to run the test at; the name becomes part of the test's name and of its failure
// messages.
struct Case {
    const char* name;
    TreeSize size;
};

// gtest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LargeTree : public EditorRun, public ::testing::WithParamInterface<Case> {};

TEST_P(LargeTree, LoadsWithoutMessageAndOkWritesItBackUnchanged) {
    const TreeSize& size = GetParam().size;
    ASSERT_TRUE(writeLargeTree(size));
    ASSERT_TRUE(writeLargeTree(size)) << "a second write replaces the first";
    EXPECT_TRUE(loadsWithoutMessage());
    EXPECT_EQ(value("\\Users", "Number of Users"), std::to_string(size.users));
    EXPECT_EQ(value("\\MIME", "MIME Types"), std::to_string(size.mime));
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), std::to_string(size.mappings));
    EXPECT_EQ(value("\\Groups", "Number of Groups"), std::to_string(size.groups));
    EXPECT_EQ(value("\\HTTPd", "Port"), "80") << "the settings of a fresh install";
    if (size.users > 0) {
        EXPECT_EQ(value("\\Users\\user0000001", "Password"), "pw0000001");
    }

    std::string written = exported();
    // There are 26 names of one letter and 26 * 26 = 676 of two, 702 in all. A tree with more than
    // 702 types must therefore hold both the last two-letter name, zz, and the first three-letter
    // one, aaa.
    if (size.mime > 26 + 26 * 26) {
        EXPECT_NE(written.find("\\MIME\\zz]"), std::string::npos);
        EXPECT_NE(written.find("\\MIME\\aaa]\n\"MIME Description\"=\"type/x-aaa\""), std::string::npos);
    }
    if (size.groups > 0) {
        // Key line and value line are searched as one text, so the count has to stand directly
        // under group00001. For 40 users and 50 members asked, it must read 40.
        std::string members = "\\Groups\\group00001]\n\"Number of Members\"=\"" +
            std::to_string(std::min(size.members, size.users)) + "\"";
        EXPECT_NE(written.find(members), std::string::npos) << "no more members than users";
    }
    script_.then([](Script& s) {
        // Seven key presses lead from the first page to the one that shows [MIME], so the bound
        // has to follow the number of pages.
        for (int page = 1; page < 8; ++page) s.key(VK_NEXT, false, true);
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("[MIME]")) << s.screenText();
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), written);
}

// Small is chosen to reach the conditional checks: 720 types exceed 702, and 50 members exceed 40
// users. Smaller figures would pass without testing either border.
const Case kCases[] = {
    {"Empty", {}},
    {"Small", {.users = 40, .mime = 720, .mappings = 7, .groups = 3, .members = 50}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, LargeTree, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
