// After a load that failed: OK on every page leaves the settings that were
// neither read nor changed as they are stored, and saves what the user
// typed into the fields left empty, creating a missing key for it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

const std::string kNoReference = "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Reference]\n";
const std::string kNoHttpd = "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n";

struct FailedLoad {
    const char* name;
    std::string lines;  // .reg lines over the default tree that make the load fail
};

void PrintTo(const FailedLoad& c, std::ostream* os) { *os << c.name; }

const FailedLoad kFailedLoads[] = {
    {"NothingRead", kRoot + "\"DNS Entry\"=\"" + std::string(settingRow("", "DNS Entry").limit + 1, 'd') + "\"\n"},
    {"PortOfSixDigits", kHttpd + "\"Port\"=\"123456\"\n"},
    {"ProcessesMissing", kHttpd + "\"Processes\"=-\n"},
    // "Processes" is read before the index file name fails; "Initial
    // Processes", after it, is not.
    {"IndexFileNameWithTerminator",
     kHttpd + "\"Index File Name\"=" + terminated(std::string(settingRow("\\HTTPd", "Index File Name").limit, 'i')) +
         "\n"},
    {"FlagOfThreeBytes", kCommon + "\"Enabled\"=\"100\"\n"},
    {"ReferenceKeyMissing", kNoReference},
    // A missing key nobody changed a setting of stays missing, though the
    // HTTP page is saved on OK whatever changed.
    {"HttpdKeyMissing", kNoHttpd},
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
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "");
        EXPECT_EQ(s.text(IDC_HTTP_INDEX_FILE), "");
        retype(s, IDC_HTTP_PORT, "8080");
        nextPage(s, 2);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_PROCESSES_MAX), "");
        retype(s, IDC_PROCESSES_MAX, "30");  // the maximum: "Processes" gets it too
        nextPage(s);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(IsDlgButtonChecked(GetParent(s.find(IDC_LOG_REFERENCE_ENABLED)), IDC_LOG_REFERENCE_ENABLED),
                  BST_UNCHECKED);
        s.click(s.find(IDC_LOG_REFERENCE_ENABLED));  // the Reference Log's Enabled, stored as "0"
        retype(s, IDC_LOG_GENERAL_FILE, "typed.log");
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

// --- A key the load found missing: created by the save when the user
// changed one of its settings, with all of its page's values. ---

struct MissingKey {
    const char* name;
    std::string missing;              // .reg lines that remove the key from the default tree
    std::vector<Script::Step> edits;  // on the sheet, after the registry error box; then OK
    std::string saved;                // the key as OK leaves it, as .reg lines
    bool loadsAgain;                  // the saved tree loads without a message
};

void PrintTo(const MissingKey& c, std::ostream* os) { *os << c.name; }

const MissingKey kMissingKeys[] = {
    {"ReferenceFileTyped",
     kNoReference,
     {[](Script& s) { nextPage(s, 3); }, [](Script& s) { retype(s, IDC_LOG_REFERENCE_FILE, "refs.log"); }},
     kReference + "\"Enabled\"=\"0\"\n\"File Name\"=\"refs.log\"\n",
     true},
    {"ReferenceEnabledTicked",
     kNoReference,
     {[](Script& s) { nextPage(s, 3); }, [](Script& s) { s.click(s.find(IDC_LOG_REFERENCE_ENABLED)); }},
     kReference + "\"Enabled\"=\"1\"\n\"File Name\"=\"\"\n",
     true},
    // Apply creates the key; once there, it takes the next save as any key
    // does, a text as the load showed it too.
    {"ReferenceAppliedThenCleared",
     kNoReference,
     {[](Script& s) { nextPage(s, 3); }, [](Script& s) { retype(s, IDC_LOG_REFERENCE_FILE, "refs.log"); },
      [](Script& s) { s.clickText("Apply"); }, [](Script& s) { retype(s, IDC_LOG_REFERENCE_FILE, ""); }},
     kReference + "\"Enabled\"=\"0\"\n\"File Name\"=\"\"\n",
     true},
    // The load stops at the port: only the HTTP page is opened, and the key
    // gets its three values (the other pages' are not there to load).
    {"HttpdPortTyped",
     kNoHttpd,
     {[](Script& s) { retype(s, IDC_HTTP_PORT, "8080"); }},
     kHttpd + "\"Port\"=\"8080\"\n\"Index File Name\"=\"\"\n\"Error Path\"=\"\"\n",
     false},
};

class MissingKeyChanged : public EditorRun, public ::testing::WithParamInterface<MissingKey> {};

TEST_P(MissingKeyChanged, IsCreatedByTheSaveAndTheRestOfTheTreeStays) {
    const MissingKey& c = GetParam();
    tree(defaultTree() + "\n" + c.missing);
    script_.then(closeRegistryError);
    for (const Script::Step& step : c.edits) script_.then(step);
    script_.then([](Script& s) { s.key(VK_RETURN); });
    EXPECT_EQ(runEditor(), 0);
    std::string after = exported();
    EXPECT_EQ(loadsWithoutMessage(), c.loadsAgain);
    // The tree expected: the same missing key, then the key as saved.
    tree("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n" + defaultTree() + "\n" + c.missing + c.saved);
    EXPECT_EQ(after, exported());
}

INSTANTIATE_TEST_SUITE_P(Edits, MissingKeyChanged, ::testing::ValuesIn(kMissingKeys),
                         [](const ::testing::TestParamInfo<MissingKey>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

struct FailureWords {
    const char* name;
    std::string lines;  // over the default tree
    const char* words;  // the box's line below "Corrupted Registry"
};

void PrintTo(const FailureWords& c, std::ostream* os) { *os << c.name; }

const FailureWords kFailureWords[] = {
    {"PortTooLong", kHttpd + "\"Port\"=\"123456\"\n", "HTTPd: \"Port\" holds 6 characters, at most 5 are read."},
    {"PortMissing", kHttpd + "\"Port\"=-\n", "HTTPd: \"Port\" is missing."},
    {"HttpdMissing", kNoHttpd, "the key HTTPd is missing."},
    {"NestedKeyMissing", kNoReference, "the key Logs\\HTTPd Reference is missing."},
    // 20 characters and a stored terminator do not fit a limit of 20 bytes.
    {"TerminatorOverTheLimit", kHttpd + "\"Index File Name\"=" + terminated(std::string(20, 'i')) + "\n",
     "HTTPd: \"Index File Name\" holds 21 bytes with its terminator, at most 20 are read."},
};

class RegistryErrorSays : public EditorRun, public ::testing::WithParamInterface<FailureWords> {};

TEST_P(RegistryErrorSays, WhichValueFailedAndHow) {
    tree(defaultTree() + "\n" + GetParam().lines);
    std::string words = GetParam().words;
    script_.then([words](Script& s) {
        EXPECT_TRUE(s.shows(words)) << s.screenText();
        closeRegistryError(s);
    });
    script_.then([](Script& s) { s.key(VK_RETURN); });
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, RegistryErrorSays, ::testing::ValuesIn(kFailureWords),
                         [](const ::testing::TestParamInfo<FailureWords>& i) { return std::string(i.param.name); });

}  // namespace
