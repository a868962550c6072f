// The four settings pages on a tree that loads: each field shows its
// setting and saves back to it on OK, flags as ticks, texts no longer than
// the record keeps, and what enables Apply.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

enum Page { HTTP, CGI, PROCESSES, LOGGING };

struct Stored {
    const char* key;  // below the root key
    const char* name;
    std::string text;
};

struct Named {
    const char* key;
    const char* name;
};

// --- Every text field: shown from its setting, saved back to it. ---

struct TextField {
    int id;
    const char* key;
    const char* name;
    const char* shown;  // as stored by the case's lines
    const char* typed;  // typed over it; saved as typed
    const char* row;    // a label on the field's row of the screen, or null
};

struct FieldsCase {
    const char* name;
    Page page;
    std::string lines;  // .reg lines over the default tree
    std::vector<TextField> fields;
    std::vector<Stored> also;                 // further values after the save
    std::function<void(const Script&)> look;  // further checks of the page as filled
};

void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

const FieldsCase kFieldsCases[] = {
    {"Http",
     HTTP,
     kRoot + "\"DNS Entry\"=\"www.kelvad.test\"\n" + kHttpd +
         "\"Port\"=\"8080\"\n\"Index File Name\"=\"start.htm\"\n\"Error Path\"=\"/srv/errors\"\n",
     {{IDC_HTTP_DNS_ENTRY, "", "DNS Entry", "www.kelvad.test", "web.kelvad.test", nullptr},
      {IDC_HTTP_PORT, "\\HTTPd", "Port", "8080", "81", "Port # To Serve From:"},
      {IDC_HTTP_INDEX_FILE, "\\HTTPd", "Index File Name", "start.htm", "home.html", "Index File Name:"},
      {IDC_HTTP_ERROR_PATH, "\\HTTPd", "Error Path", "/srv/errors", "/srv/err2", "Error Message Path:"}},
     {},
     nullptr},
    {"Cgi",
     CGI,
     kHttpd + "\"CGI Pipes\"=\"/srv/pipes\"\n",
     {{IDC_CGI_PIPES, "\\HTTPd", "CGI Pipes", "/srv/pipes", "/tmp/pipes", "Path For Temporary CGI Pipes:"}},
     {},
     nullptr},
    // The field ids do not follow the rows: IDC_PROCESSES_INITIAL is the top one.
    {"Processes",
     PROCESSES,
     kHttpd +
         "\"Processes\"=\"99\"\n\"Initial Processes\"=\"11\"\n\"Max Processes\"=\"22\"\n"
         "\"Free Processes\"=\"33\"\n\"Process Time-To-Live\"=\"444\"\n\"Time-To-Live Checking\"=\"55\"\n",
     {{IDC_PROCESSES_INITIAL, "\\HTTPd", "Initial Processes", "11", "61", "Initial Number of Processes:"},
      {IDC_PROCESSES_MAX, "\\HTTPd", "Max Processes", "22", "62", "Maximum Number of Processes:"},
      {IDC_PROCESSES_FREE, "\\HTTPd", "Free Processes", "33", "63", "Number of Processes To Keep Free:"},
      {IDC_PROCESSES_COMPACT_PERIOD, "\\HTTPd", "Process Time-To-Live", "444", "604", "Process Compact Period:"},
      {IDC_PROCESSES_COMPACT_LAZINESS, "\\HTTPd", "Time-To-Live Checking", "55", "66", "Process Compact Laziness:"}},
     {{"\\HTTPd", "Processes", "62"}},  // the maximum, whatever it held
     nullptr},
    // The ids do not follow the rows: the Hit Log's file field has the highest.
    {"Logging",
     LOGGING,
     kLogs + "\"Log Path\"=\"/srv/logs\"\n" + kCommon + "\"File Name\"=\"common.log\"\n" + kCount +
         "\"File Name\"=\"hits.log\"\n" + kReference + "\"File Name\"=\"refs.log\"\n",
     {{IDC_LOG_PATH, "\\Logs", "Log Path", "/srv/logs", "/srv/logs2", "Path to store logs:"},
      {IDC_LOG_GENERAL_FILE, "\\Logs\\HTTPd Common", "File Name", "common.log", "common2.log", nullptr},
      {IDC_LOG_HIT_FILE, "\\Logs\\HTTPd Count", "File Name", "hits.log", "hits2.log", nullptr},
      {IDC_LOG_REFERENCE_FILE, "\\Logs\\HTTPd Reference", "File Name", "refs.log", "refs2.log", nullptr}},
     {},
     [](const Script& s) {
         // Each log's file in its own group, as the screen shows them.
         int general = rowOf(s, "General Log"), hit = rowOf(s, "Hit Log"), reference = rowOf(s, "Reference Log");
         EXPECT_NE(general, -1) << s.screenText();
         EXPECT_LT(general, rowOf(s, "common.log")) << s.screenText();
         EXPECT_LT(rowOf(s, "common.log"), hit) << s.screenText();
         EXPECT_LT(hit, rowOf(s, "hits.log")) << s.screenText();
         EXPECT_LT(rowOf(s, "hits.log"), reference) << s.screenText();
         EXPECT_LT(reference, rowOf(s, "refs.log")) << s.screenText();
     }},
};

class PageFields : public EditorRun, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(PageFields, ShowTheirSettingsAndSaveThemOnOk) {
    const FieldsCase& c = GetParam();
    tree(defaultTree() + "\n" + c.lines);
    script_.then([&c](Script& s) { nextPage(s, c.page); });
    script_.then([&c](Script& s) {
        for (const TextField& f : c.fields) {
            EXPECT_EQ(s.text(f.id), f.shown) << "field " << f.id;
            if (f.row) {
                EXPECT_NE(rowOf(s, f.row), -1) << f.row << "\n" << s.screenText();
                EXPECT_EQ(rowOf(s, f.row), rowOf(s, f.shown)) << f.row << "\n" << s.screenText();
            }
        }
        if (c.look) c.look(s);
        for (const TextField& f : c.fields) retype(s, f.id, f.typed);
    });
    script_.then([&c](Script& s) {
        for (const TextField& f : c.fields) EXPECT_EQ(s.text(f.id), f.typed) << "field " << f.id;
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    for (const TextField& f : c.fields) EXPECT_EQ(value(f.key, f.name), f.typed) << f.key << " " << f.name;
    for (const Stored& v : c.also) EXPECT_EQ(value(v.key, v.name), v.text) << v.key << " " << v.name;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFields, ::testing::ValuesIn(kFieldsCases),
                         [](const ::testing::TestParamInfo<FieldsCase>& i) { return std::string(i.param.name); });

// --- The Logging page's flags: ticked for "1", clear for "0", saved as either. ---

struct Flag {
    const char* name;
    int id;
    const std::string* key;
    const char* value;
};

const Flag kFlags[] = {
    {"CommonEnabled", IDC_LOG_GENERAL_ENABLED, &kCommon, "Enabled"},
    {"ReverseDnsLookup", IDC_LOG_GENERAL_REVERSE_DNS, &kCommon, "Reverse DNS Lookup"},
    {"CountEnabled", IDC_LOG_HIT_ENABLED, &kCount, "Enabled"},
    {"CountConnects", IDC_LOG_HIT_CONNECTIONS, &kCount, "Count Connects"},
    {"CountKbytes", IDC_LOG_HIT_KB_SENT, &kCount, "Count Kbytes"},
    {"CountFiles", IDC_LOG_HIT_FILES_SENT, &kCount, "Count Files"},
    {"ReferenceEnabled", IDC_LOG_REFERENCE_ENABLED, &kReference, "Enabled"},
};
constexpr int kFlagCount = sizeof kFlags / sizeof kFlags[0];

// The key of a flag as value() takes it: "\\Logs\\HTTPd Count".
std::string keyOf(const Flag& f) {
    std::string k = f.key->substr(f.key->find("\\Kelvad") + 7);
    return k.substr(0, k.find(']'));
}

class LoggingFlags : public EditorRun, public ::testing::WithParamInterface<int> {};

// Case k: flag k alone stored as "1". The user clears it and ticks the next.
TEST_P(LoggingFlags, TickedForOneAndSavedAsTheBoxes) {
    const int on = GetParam(), next = (on + 1) % kFlagCount;
    std::string lines;
    for (int i = 0; i < kFlagCount; ++i)
        lines += *kFlags[i].key + "\"" + kFlags[i].value + "\"=\"" + (i == on ? "1" : "0") + "\"\n";
    tree(defaultTree() + "\n" + lines);
    script_.then([](Script& s) { nextPage(s, LOGGING); });
    script_.then([on, next](Script& s) {
        HWND page = GetParent(s.find(kFlags[0].id));
        for (int i = 0; i < kFlagCount; ++i)
            EXPECT_EQ(IsDlgButtonChecked(page, kFlags[i].id), i == on ? BST_CHECKED : BST_UNCHECKED) << kFlags[i].name;
        s.click(s.find(kFlags[on].id));
        s.click(s.find(kFlags[next].id));
    });
    script_.then([on, next](Script& s) {
        HWND page = GetParent(s.find(kFlags[0].id));
        EXPECT_EQ(IsDlgButtonChecked(page, kFlags[on].id), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(page, kFlags[next].id), BST_CHECKED);
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    for (int i = 0; i < kFlagCount; ++i)
        EXPECT_EQ(value(keyOf(kFlags[i]), kFlags[i].value), i == next ? "1" : "0") << kFlags[i].name;
}

INSTANTIATE_TEST_SUITE_P(EachFlagAlone, LoggingFlags, ::testing::Range(0, kFlagCount),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kFlags[i.param].name); });

// --- Texts longer than a field's save keeps: the field stops at that, so
// what it shows is what is saved. ---

struct LongText {
    const char* name;
    Page page;
    int id;
    std::vector<Named> values;  // the values that get it, its own first
};

void PrintTo(const LongText& c, std::ostream* os) { *os << c.name; }

const LongText kLongTexts[] = {
    {"DnsEntry", HTTP, IDC_HTTP_DNS_ENTRY, {{"", "DNS Entry"}}},
    {"Port", HTTP, IDC_HTTP_PORT, {{"\\HTTPd", "Port"}}},
    {"IndexFileName", HTTP, IDC_HTTP_INDEX_FILE, {{"\\HTTPd", "Index File Name"}}},
    {"ErrorPath", HTTP, IDC_HTTP_ERROR_PATH, {{"\\HTTPd", "Error Path"}}},
    {"CgiPipes", CGI, IDC_CGI_PIPES, {{"\\HTTPd", "CGI Pipes"}}},
    {"InitialProcesses", PROCESSES, IDC_PROCESSES_INITIAL, {{"\\HTTPd", "Initial Processes"}}},
    {"MaxProcesses", PROCESSES, IDC_PROCESSES_MAX, {{"\\HTTPd", "Max Processes"}, {"\\HTTPd", "Processes"}}},
    {"FreeProcesses", PROCESSES, IDC_PROCESSES_FREE, {{"\\HTTPd", "Free Processes"}}},
    {"ProcessTimeToLive", PROCESSES, IDC_PROCESSES_COMPACT_PERIOD, {{"\\HTTPd", "Process Time-To-Live"}}},
    {"TimeToLiveChecking", PROCESSES, IDC_PROCESSES_COMPACT_LAZINESS, {{"\\HTTPd", "Time-To-Live Checking"}}},
    {"LogPath", LOGGING, IDC_LOG_PATH, {{"\\Logs", "Log Path"}}},
    {"GeneralLogFile", LOGGING, IDC_LOG_GENERAL_FILE, {{"\\Logs\\HTTPd Common", "File Name"}}},
    {"HitLogFile", LOGGING, IDC_LOG_HIT_FILE, {{"\\Logs\\HTTPd Count", "File Name"}}},
    {"ReferenceLogFile", LOGGING, IDC_LOG_REFERENCE_FILE, {{"\\Logs\\HTTPd Reference", "File Name"}}},
};

const PageField& rowOf(const LongText& c) { return settingRow(c.values[0].key, c.values[0].name); }

// 300 characters: digits for the number fields, "日本語" repeated for the rest.
std::vector<std::string> longText(const LongText& c) {
    const bool digits = rowOf(c).kind == FieldKind::number;
    const char* const pool[] = {"日", "本", "語"};
    std::vector<std::string> chars;
    for (int i = 0; i < 300; ++i)
        chars.push_back(digits ? std::string(1, static_cast<char>('0' + (i + 1) % 10)) : pool[i % 3]);
    return chars;
}

// A key at a time, or all in one go as a paste arrives in a terminal.
enum class Typing { KeyByKey, InOneGo };

class LongTexts : public EditorRun, public ::testing::WithParamInterface<std::tuple<LongText, Typing>> {};

TEST_P(LongTexts, StopAtWhatTheSaveKeepsAndAreSavedAsShown) {
    const LongText& c = std::get<0>(GetParam());
    const std::vector<std::string> chars = longText(c);
    std::string typed, shown;
    for (const std::string& ch : chars) typed += ch;
    // Bytes of the typed text the field takes: its read limit, in whole
    // characters (a text's are of three bytes, and one that does not fit
    // whole stays out).
    const size_t limit = rowOf(c).limit, kept = rowOf(c).kind == FieldKind::number ? limit : limit - limit % 3;
    tree(defaultTree());
    script_.then([&c](Script& s) { nextPage(s, c.page); });
    script_.then([&c](Script& s) { retype(s, c.id, ""); });
    if (std::get<1>(GetParam()) == Typing::InOneGo) script_.then([&typed](Script& s) { s.type(typed); });
    else
        for (const std::string& ch : chars) script_.then([&ch](Script& s) { s.type(ch); });
    script_.then([&](Script& s) {
        shown = s.text(c.id);
        EXPECT_EQ(shown, typed.substr(0, kept)) << "the field takes what its save keeps, and no more";
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    for (const Named& v : c.values) EXPECT_EQ(value(v.key, v.name), shown) << v.name;
    EXPECT_TRUE(loadsWithoutMessage()) << "what is saved loads back";
}

INSTANTIATE_TEST_SUITE_P(Fields, LongTexts,
                         ::testing::Combine(::testing::ValuesIn(kLongTexts),
                                            ::testing::Values(Typing::KeyByKey, Typing::InOneGo)),
                         [](const ::testing::TestParamInfo<std::tuple<LongText, Typing>>& i) {
                             return std::string(std::get<0>(i.param).name) +
                                 (std::get<1>(i.param) == Typing::KeyByKey ? "KeyByKey" : "InOneGo");
                         });

// --- Apply: enabled by a change of the user's on any page, filling a page
// none; Cancel then asks before it discards the page's edits. ---

struct ApplyCase {
    const char* name;
    Page page;
    const char* title;  // on the page's tab
    std::function<void(Script&)> change;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

const ApplyCase kApplyCases[] = {
    {"HttpTyping", HTTP, "HTTP", [](Script& s) { retype(s, IDC_HTTP_INDEX_FILE, "home.html"); }},
    {"CgiTyping", CGI, "CGI", [](Script& s) { retype(s, IDC_CGI_PIPES, "/tmp/p"); }},
    {"ProcessesTypingInTheTopField", PROCESSES, "Processes", [](Script& s) { retype(s, IDC_PROCESSES_INITIAL, "7"); }},
    {"ProcessesTypingInTheLastField", PROCESSES, "Processes",
     [](Script& s) { retype(s, IDC_PROCESSES_COMPACT_LAZINESS, "7"); }},
    {"LoggingTyping", LOGGING, "Logging", [](Script& s) { retype(s, IDC_LOG_REFERENCE_FILE, "r.log"); }},
    {"LoggingTicking", LOGGING, "Logging", [](Script& s) { s.click(s.find(IDC_LOG_REFERENCE_ENABLED)); }},
};

class ApplyButton : public EditorRun, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyButton, IsEnabledOnlyByTheUsersChange) {
    const ApplyCase& c = GetParam();
    tree(defaultTree());
    script_.then([&c](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << "filling the HTTP page is no change";
        nextPage(s, c.page);
    });
    script_.then([&c](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << "filling the pages up to " << c.name << " is no change";
        c.change(s);
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.enabled(kApply)) << "the user's change enables it";
        s.key(VK_ESCAPE);
    });
    script_.then([&c](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        EXPECT_TRUE(s.shows(std::string("Discard the unsaved changes to ") + c.title + "?")) << s.screenText();
        s.clickText("Yes");
    });
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ApplyButton, ::testing::ValuesIn(kApplyCases),
                         [](const ::testing::TestParamInfo<ApplyCase>& i) { return std::string(i.param.name); });

// --- Back as the page showed it, or as it last saved it: no change. ---

struct BackCase {
    const char* name;
    Page page;
    std::function<void(Script&)> change, back;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

const BackCase kBackCases[] = {
    {"PortTypedBack", HTTP,
     [](Script& s) {
         s.click(s.find(IDC_HTTP_PORT));
         s.key(VK_END);
         s.type("1");
     },
     [](Script& s) {
         s.click(s.find(IDC_HTTP_PORT));
         s.key(VK_END);
         s.key(VK_BACK);
     }},
    {"FlagTickedBack", LOGGING, [](Script& s) { s.click(s.find(IDC_LOG_REFERENCE_ENABLED)); },
     [](Script& s) { s.click(s.find(IDC_LOG_REFERENCE_ENABLED)); }},
};

class TypedBack : public EditorRun, public ::testing::WithParamInterface<BackCase> {};

TEST_P(TypedBack, DisablesApplyAgainAndAfterApplyTheSavedTextCounts) {
    const BackCase& c = GetParam();
    tree(defaultTree());
    script_.then([&c](Script& s) { nextPage(s, c.page); });
    script_.then([&c](Script& s) { c.change(s); });
    script_.then([&c](Script& s) {
        EXPECT_TRUE(s.enabled(kApply));
        c.back(s);
    });
    script_.then([&c](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << "as shown again";
        c.change(s);
    });
    script_.then([](Script& s) { s.clickText("Apply"); });
    script_.then([&c](Script& s) {
        EXPECT_FALSE(s.enabled(kApply));
        c.back(s);
    });
    script_.then([&c](Script& s) {
        EXPECT_TRUE(s.enabled(kApply)) << "as loaded is no longer as saved";
        c.change(s);
    });
    script_.then([](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << "as saved again";
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, TypedBack, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

}  // namespace
