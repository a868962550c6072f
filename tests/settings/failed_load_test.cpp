// After a load that failed: OK on every page leaves the settings that were
// neither read nor changed as they are stored, and saves what the user
// typed into the fields left empty.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/win32.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {


struct FailedLoad {
    const char* name;
    std::string lines;  // .reg lines over the default tree that make the load fail
};

void PrintTo(const FailedLoad& c, std::ostream* os) { *os << c.name; }

const FailedLoad kFailedLoads[] = {
    {"NothingRead", kRoot + "\"DNS Entry\"=\"" + std::string(151, 'd') + "\"\n"},
    {"PortOfSixDigits", kHttpd + "\"Port\"=\"123456\"\n"},
    {"ProcessesMissing", kHttpd + "\"Processes\"=-\n"},
    // "Processes" is read before the index file name fails; "Initial
    // Processes", after it, is not.
    {"IndexFileNameWithTerminator",
     kHttpd + "\"Index File Name\"=" + terminated("index.htmlabcdefghij") + "\n"},
    {"FlagOfThreeBytes", kCommon + "\"Enabled\"=\"100\"\n"},
    {"ReferenceKeyMissing", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Reference]\n"},
};

// Visits every page, then OK. The one registry error box comes first.
void visitEveryPageThenOk(Script& script) {
    script.then(closeRegistryError);
    script.then([](Script& s) { nextPage(s, 3); });
    script.then([](Script& s) {
        EXPECT_TRUE(s.shows("[Logging]")) << s.screenText();
        s.key(VK_RETURN);
    });
}

class AfterFailedLoad : public EditorRun, public ::testing::WithParamInterface<FailedLoad> {};

// What was read is saved as it was read, so the whole tree stays the same.
TEST_P(AfterFailedLoad, OkLeavesTheTreeAsItWas) {
    tree(defaultTree() + "\n" + GetParam().lines);
    std::string before = exported();
    visitEveryPageThenOk(script_);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

INSTANTIATE_TEST_SUITE_P(Trees, AfterFailedLoad, ::testing::ValuesIn(kFailedLoads),
                         [](const ::testing::TestParamInfo<FailedLoad>& i) { return std::string(i.param.name); });

// Replaces the one occurrence of `from` in `text`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is not unique";
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

using AfterFailedLoadTheUser = EditorRun;

// The load stops at "Port": every page's fields from there on are empty.
TEST_F(AfterFailedLoadTheUser, SavesWhatIsTypedOrTickedAndOnlyThat) {
    tree(defaultTree() + "\n" + kHttpd + "\"Port\"=\"123456\"\n");
    std::string before = exported();
    script_.then(closeRegistryError);
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(102), "");
        EXPECT_EQ(s.text(103), "");
        retype(s, 102, "8080");
        nextPage(s, 2);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(102), "");
        retype(s, 102, "30");  // the maximum: "Processes" gets it too
        nextPage(s);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(IsDlgButtonChecked(GetParent(s.find(110)), 110), BST_UNCHECKED);
        s.click(s.find(110));  // the Reference Log's Enabled, stored as "0"
        retype(s, 104, "typed.log");
    });
    script_.then([](Script& s) { s.key(VK_RETURN); });
    EXPECT_EQ(runEditor(), 0);

    std::string expected = before;
    expected = replaced(expected, "\"Port\"=\"123456\"", "\"Port\"=\"8080\"");
    expected = replaced(expected, "\"Processes\"=\"20\"", "\"Processes\"=\"30\"");
    expected = replaced(expected, "\"Max Processes\"=\"20\"", "\"Max Processes\"=\"30\"");
    expected = replaced(expected, "\"Enabled\"=\"0\"", "\"Enabled\"=\"1\"");
    expected = replaced(expected, "\"File Name\"=\"access.log\"", "\"File Name\"=\"typed.log\"");
    EXPECT_EQ(exported(), expected);
}

}  // namespace
