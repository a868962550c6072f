// The four list stores on trees they did not write: a count that is no
// number, entries beyond the count, and what an entry's key holds besides
// the editor's own values. Each case is saved by OK and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

constexpr const char* ROOT = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\";

struct List {
    const char* tab;
    const char* key;  // below the root key
    const char* countName;
    const char* names[3];                     // three entries, in enumeration order
    std::string (*values)(const char* name);  // an entry's own values, in the order a save writes them
    const char* members;                      // a subkey every entry has ("Members"), or null
    int list, newButton, editButton, deleteButton, notice;
    const char* many;  // "users"
};

void PrintTo(const List& l, std::ostream* os) { *os << l.tab; }

std::string pathValues(const char* name) {
    return std::string("\"Local Directory\"=\"/srv") + name +
        "\"\n\"Authorized User\"=\"Anyone\"\n"
        "\"Allow Directory Listings\"=\"0\"\n\"Scripting\"=\"None\"\n\"Authorized Location\"=\"Anywhere\"\n";
}
std::string userValues(const char* name) { return std::string("\"Password\"=\"pw-") + name + "\"\n"; }
std::string groupValues(const char*) { return "\"Number of Members\"=\"0\"\n"; }
std::string mimeValues(const char* name) { return std::string("\"MIME Description\"=\"type/") + name + "\"\n"; }

const List LISTS[] = {
    {"Paths",
     "Directory Mappings",
     "Number of Directories",
     {"/a", "/b", "/c"},
     pathValues,
     nullptr,
     IDC_PATHS_LIST,
     IDC_PATHS_NEW,
     IDC_PATHS_EDIT,
     IDC_PATHS_DELETE,
     IDC_PATHS_NOTICE,
     "directory mappings"},
    {"Users",
     "Users",
     "Number of Users",
     {"alice", "bob", "carol"},
     userValues,
     nullptr,
     IDC_USERS_LIST,
     IDC_USERS_NEW,
     IDC_USERS_EDIT,
     IDC_USERS_DELETE,
     IDC_USERS_NOTICE,
     "users"},
    {"Groups",
     "Groups",
     "Number of Groups",
     {"ga", "gb", "gc"},
     groupValues,
     "Members",
     IDC_GROUPS_LIST,
     IDC_GROUPS_NEW,
     IDC_GROUPS_EDIT,
     IDC_GROUPS_DELETE,
     IDC_GROUPS_NOTICE,
     "groups"},
    {"MIME",
     "MIME",
     "MIME Types",
     {"a", "b", "c"},
     mimeValues,
     nullptr,
     IDC_MIME_LIST,
     IDC_MIME_NEW,
     IDC_MIME_EDIT,
     IDC_MIME_DELETE,
     IDC_MIME_NOTICE,
     "MIME types"},
};

std::string section(const std::string& path, const std::string& values) {
    return "[" + std::string(ROOT) + path + "]\n" + values + "\n";
}

// What an entry, or the list key, may hold that the editor does not know.
const char* EXTRAVALUES = "\"Note\"=\"kept\"\n\"Flags\"=dword:00000007\n";

// The list's key with `count`, its three entries, and the unknown values
// and subkeys on the entries `extras` says.
std::string listTree(const List& l, const std::string& count, std::initializer_list<int> extras = {}) {
    auto has = [&](int i) { return std::find(extras.begin(), extras.end(), i) != extras.end(); };
    std::string t = "[-" + std::string(ROOT) + l.key + "]\n\n";
    t += section(
        l.key, "\"" + std::string(l.countName) + "\"=\"" + count + "\"\n" + (has(-1) ? "\"Comment\"=\"mine\"\n" : ""));
    for (int i = 0; i < 3; ++i) {
        std::string entry = std::string(l.key) + "\\" + l.names[i];
        t += section(entry, l.values(l.names[i]) + (has(i) ? EXTRAVALUES : ""));
        if (l.members) t += section(entry + "\\" + l.members, "");
        if (has(i)) {
            t += section(entry + "\\Extra", "\"x\"=\"1\"\n");
            t += section(entry + "\\Extra\\Deeper", "@=hex:00,ff\n");
        }
    }
    return t;
}

// `exported` without the sections of the key `path` and everything below it.
std::string without(const std::string& exported, const std::string& path) {
    std::string head = "[" + std::string(ROOT) + path;
    std::string out;
    size_t at = 0;
    while (at < exported.size()) {
        size_t end = exported.find("\n\n", at);
        end = end == std::string::npos ? exported.size() : end + 2;
        std::string sec = exported.substr(at, end - at);
        bool below = sec.compare(0, head.size(), head) == 0 && (sec[head.size()] == ']' || sec[head.size()] == '\\');
        if (!below) out += sec;
        at = end;
    }
    return out;
}

std::string listName(const ::testing::TestParamInfo<List>& info) { return info.param.tab; }

// ---------------------------------------------------------------------------

struct BadCount {
    int list;
    const char* count;
};

void PrintTo(const BadCount& b, std::ostream* os) { *os << LISTS[b.list].tab << " \"" << b.count << "\""; }

class BadCounts : public EditorRun, public ::testing::WithParamInterface<BadCount> {};

// A count that says nothing about how many entries the server reads: the
// list is shown as incomplete, cannot be edited, and OK leaves it as stored
// (today "-1" crashed the editors, and "abc" let OK delete every entry).
TEST_P(BadCounts, LeaveTheListIncompleteAndAsStored) {
    const List& l = LISTS[GetParam().list];
    tree(defaultTree() + listTree(l, GetParam().count));
    std::string before = exported();
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, l.tab);
    script_.then([&l](Script& s) {
        EXPECT_NE(s.text(l.notice).find("could not be read completely and will not be saved"), std::string::npos)
            << s.text(l.notice);
        EXPECT_FALSE(s.enabled(l.newButton));
        EXPECT_FALSE(s.enabled(l.deleteButton));
    });
    stepOk(script_, l.list);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

std::string badCountName(const ::testing::TestParamInfo<BadCount>& info) {
    std::string c = info.param.count;
    std::string name = c == "-1" ? "Minus1" : c.empty() ? "Empty" : c;
    return std::string(LISTS[info.param.list].tab) + name;
}

INSTANTIATE_TEST_SUITE_P(Lists, BadCounts,
                         ::testing::Values(BadCount{0, "-1"}, BadCount{0, "abc"}, BadCount{0, ""}, BadCount{1, "-1"},
                                           BadCount{1, "abc"}, BadCount{1, ""}, BadCount{2, "-1"},
                                           BadCount{2, "twelve"}, BadCount{2, ""}, BadCount{3, "-1"},
                                           BadCount{3, "abc"}, BadCount{3, ""}),
                         badCountName);

// ---------------------------------------------------------------------------

class EachList : public EditorRun, public ::testing::WithParamInterface<List> {};

// Two entries past a count of one: the page says so in whole words and stays
// editable; OK saves the one the server reads, and the tree loads again.
TEST_P(EachList, EntriesBeyondTheCountAreToldOfAndRemovedBySaving) {
    const List& l = GetParam();
    tree(defaultTree() + listTree(l, "1"));
    stepTab(script_, l.tab);
    script_.then([&l](Script& s) {
        EXPECT_EQ(s.text(l.notice),
                  std::string("2 more ") + l.many +
                      " are stored than counted; the server does not read them, and saving this "
                      "list removes them.");
        EXPECT_TRUE(s.enabled(l.newButton));
    });
    stepOk(script_, l.list);
    EXPECT_EQ(runEditor(), 0);
    std::string key = std::string("\\") + l.key;
    EXPECT_EQ(value(key, l.countName), "1");
    std::string out = exported();
    EXPECT_NE(out.find(std::string(l.key) + "\\" + l.names[0] + "]"), std::string::npos) << out;
    EXPECT_EQ(out.find(std::string(l.key) + "\\" + l.names[1] + "]"), std::string::npos) << out;
    EXPECT_TRUE(loadsWithoutMessage());
}

// Entries 0 and 2 and the list key hold values and subkeys the editor does
// not know; entry 2 is deleted. OK keeps entry 0's and the list key's whole,
// in their order, and drops entry 2 with everything below it: the tree is
// the stored one less entry 2, with a count of 2.
TEST_P(EachList, WhatTheEditorDoesNotKnowSurvivesASave) {
    const List& l = GetParam();
    tree(defaultTree() + listTree(l, "3", {-1, 0, 2}));
    std::string before = exported();
    stepTab(script_, l.tab);
    stepSelect(script_, l.list, l.names[2]);
    stepPress(script_, l.deleteButton);
    stepOk(script_, l.list);
    EXPECT_EQ(runEditor(), 0);
    std::string expected = without(before, std::string(l.key) + "\\" + l.names[2]);
    std::string count = "\"" + std::string(l.countName) + "\"=\"";
    expected.replace(expected.find(count + "3\""), count.size() + 2, count + "2\"");
    EXPECT_EQ(exported(), expected);
    EXPECT_TRUE(loadsWithoutMessage());
}

INSTANTIATE_TEST_SUITE_P(Lists, EachList, ::testing::ValuesIn(LISTS), listName);

// ---------------------------------------------------------------------------

using KeptOnRename = EditorRun;

// A renamed user keeps what its key held under its new name.
TEST_F(KeptOnRename, TheUnknownValuesFollowTheNewName) {
    const List& users = LISTS[1];
    tree(defaultTree() + listTree(users, "3", {0}));
    std::string before = exported();
    stepTab(script_, "Users");
    stepSelect(script_, users.list, "alice");
    stepPress(script_, users.editButton);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "New/Edit User");
        SetDlgItemTextA(s.active(), IDC_USER_EDITOR_NAME, "zoe");
        s.key(VK_RETURN);
    });
    stepOk(script_, users.list);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\alice", "Password"), "<missing>");
    EXPECT_EQ(value("\\Users\\zoe", "Password"), "pw-alice");
    EXPECT_EQ(value("\\Users\\zoe", "Note"), "kept");
    EXPECT_EQ(value("\\Users\\zoe\\Extra", "x"), "1");
    EXPECT_EQ(value("\\Users\\zoe\\Extra\\Deeper", ""), std::string("\x00\xff", 2));
    EXPECT_TRUE(loadsWithoutMessage());
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

struct LoadFailure {
    const char* name;
    std::string lines;  // over the default tree
    const char* words;  // the box's line below "Corrupted Registry"
};

void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

const List& USERS = LISTS[1];
const List& GROUPS = LISTS[2];

const LoadFailure kLoadFailures[] = {
    {"ListKeyMissing", "[-" + std::string(ROOT) + "Users]\n", "the key Users is missing."},
    {"CountMissing", listTree(GROUPS, "3") + section("Groups", "\"Number of Groups\"=-\n"),
     "Groups: \"Number of Groups\" is missing."},
    {"CountTooLong", listTree(USERS, "1234567"), "Users: \"Number of Users\" holds 7 characters, at most 6 are read."},
    {"CountNoNumber", listTree(LISTS[3], "-1"), "MIME: \"MIME Types\" holds \"-1\", not a count."},
    {"CountOfAnotherType",
     listTree(LISTS[0], "3") + section("Directory Mappings", "\"Number of Directories\"=dword:3\n"),
     "Directory Mappings: \"Number of Directories\" is a REG_DWORD value, not text."},
    {"FewerEntriesThanCounted", listTree(USERS, "4"), "the key Users holds 3 entries, \"Number of Users\" says 4."},
    {"EntryNameTooLong", listTree(USERS, "4") + section("Users\\" + std::string(31, 'n'), userValues("n")),
     "the key Users\\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn has a name of 31 characters, at most 29 are read."},
    {"EntryValueTooLong",
     listTree(USERS, "3") + section("Users\\bob", "\"Password\"=\"" + std::string(31, 'p') + "\"\n"),
     "Users\\bob: \"Password\" holds 31 characters, at most 30 are read."},
    {"EntryValueMissing", listTree(LISTS[0], "3") + section("Directory Mappings\\/b", "\"Local Directory\"=-\n"),
     "Directory Mappings\\/b: \"Local Directory\" is missing."},
    {"MemberCountMissing", listTree(GROUPS, "3") + section("Groups\\ga", "\"Number of Members\"=-\n"),
     "Groups\\ga: \"Number of Members\" is missing."},
    {"MemberCountNoNumber", listTree(GROUPS, "3") + section("Groups\\gb", "\"Number of Members\"=\"two\"\n"),
     "Groups\\gb: \"Number of Members\" holds \"two\", not a count."},
    {"MembersKeyMissing", listTree(GROUPS, "3") + "[-" + ROOT + "Groups\\ga\\Members]\n",
     "the key Groups\\ga\\Members is missing."},
    {"FewerMembersThanCounted", listTree(GROUPS, "3") + section("Groups\\gc", "\"Number of Members\"=\"2\"\n"),
     "the key Groups\\gc\\Members holds 0 entries, \"Number of Members\" says 2."},
};

class ListLoadSays : public EditorRun, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(ListLoadSays, WhichKeyOrValueFailedAndHow) {
    tree(defaultTree() + "\n" + GetParam().lines);
    std::string words = GetParam().words;
    script_.then([words](Script& s) {
        EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
        EXPECT_TRUE(s.shows(words)) << s.screenText();
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, ListLoadSays, ::testing::ValuesIn(kLoadFailures),
                         [](const ::testing::TestParamInfo<LoadFailure>& i) { return std::string(i.param.name); });

}  // namespace
