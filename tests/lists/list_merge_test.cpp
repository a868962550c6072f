// The list pages' saves merged into the hive as it is at the save: another
// program (kelvad-reg, or a write straight into the hive file) changing the
// lists while the editor is open keeps its changes, and what both changed
// differently is asked about.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lists/list_store.h"
#include "lists/roster.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

constexpr int USERS = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW, EDITUSER = IDC_USERS_EDIT, DELETEUSER = IDC_USERS_DELETE;
constexpr int GROUPS = IDC_GROUPS_LIST, EDITGROUP = IDC_GROUPS_EDIT, DELETEGROUP = IDC_GROUPS_DELETE;
constexpr int kApply = 0x3021;  // the sheet's Apply button

const char* kTree = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="3"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="a"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Password"="b"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\carol]
"Password"="c"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups]
"Number of Groups"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins]
"Number of Members"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins\Members\alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\bob]
)";

const std::string kUsers = "HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users";

bool has(const std::string& tree, const std::string& key) { return tree.find(key + "]") != std::string::npos; }

class ListMerge : public EditorRun {
public:
    // `kelvad-reg import` of .reg text, as another administrator's round.
    void otherImports(Script& s, const std::string& regText) {
        const std::string file = dir_ + "/theirs.reg";
        s.then([=](Script&) {
            std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n" << regText << "\n";
            EXPECT_EQ(kelvadReg("import " + file), "");
        });
    }
    void otherSetsPassword(Script& s, const std::string& user, const std::string& password) {
        otherImports(s, "[" + kUsers + "\\" + user + "]\n\"Password\"=\"" + password + "\"\n");
    }
    std::string hiveBytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

void stepNewUser(Script& s, const char* name, const char* password) {
    stepPress(s, NEWUSER);
    s.then([=](Script& ui) {
        SetDlgItemTextA(ui.active(), IDC_USER_EDITOR_NAME, name);
        SetDlgItemTextA(ui.active(), IDC_USER_EDITOR_PASSWORD, password);
        SetFocus(ui.find(IDC_USER_EDITOR_NAME));
        ui.key(VK_RETURN);
    });
}

// Edits the selected user: `name` and `password` as given, null left as it is.
void stepEditUser(Script& s, const char* user, const char* name, const char* password) {
    stepSelect(s, USERS, user);
    stepPress(s, EDITUSER);
    s.then([=](Script& ui) {
        if (name) SetDlgItemTextA(ui.active(), IDC_USER_EDITOR_NAME, name);
        if (password) SetDlgItemTextA(ui.active(), IDC_USER_EDITOR_PASSWORD, password);
        SetFocus(ui.find(IDC_USER_EDITOR_NAME));
        ui.key(VK_RETURN);
    });
}

void stepDelete(Script& s, int list, int button, const char* name) {
    stepSelect(s, list, name);
    stepPress(s, button);
}

// Adds users to the selected group's members in its editor.
void stepAddMembers(Script& s, const char* group, std::vector<const char*> users) {
    stepSelect(s, GROUPS, group);
    stepPress(s, EDITGROUP);
    for (const char* user : users) {
        s.then([=](Script& ui) {
            HWND h = ui.find(IDC_GROUP_EDITOR_USERS);
            LRESULT at = SendMessageA(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(user));
            ASSERT_GE(at, 0) << user << "\n" << ui.screenText();
            SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        });
        stepPress(s, IDC_GROUP_EDITOR_ADD);
    }
    stepPress(s, IDOK);
}

// `kelvad-reg import` adds a user while the editor is open; the OK with
// nothing edited keeps it, whether the Users page was looked at or not.
class OkUnedited : public ListMerge, public ::testing::WithParamInterface<bool> {};

TEST_P(OkUnedited, KeepsAUserAnotherProgramAdded) {
    const bool looked = GetParam();
    tree(defaultTree() + kTree);
    if (looked) stepTab(script_, "Users");
    otherImports(script_,
                 "[" + kUsers + "\\newbie]\n\"Password\"=\"n\"\n[" + kUsers + "]\n\"Number of Users\"=\"4\"\n");
    stepOk(script_, looked ? USERS : IDC_HTTP_PORT);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\newbie", "Password"), "n");
    EXPECT_EQ(value("\\Users", "Number of Users"), "4");
}

INSTANTIATE_TEST_SUITE_P(UsersPage, OkUnedited, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Shown" : "NeverShown"; });

// Both add a user: both are kept and the count counts both.
TEST_F(ListMerge, BothAddingUsersKeepsBothAndCountsThem) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Users");
    stepNewUser(script_, "erin", "e");
    otherImports(script_, "[" + kUsers + "\\dave]\n\"Password\"=\"d\"\n[" + kUsers + "]\n\"Number of Users\"=\"4\"\n");
    stepOk(script_, USERS);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\dave", "Password"), "d");
    EXPECT_EQ(value("\\Users\\erin", "Password"), "e");
    EXPECT_EQ(value("\\Users", "Number of Users"), "5");
    EXPECT_TRUE(loadsWithoutMessage());
}

// Both add members to one group: the members merge as a set, counted.
TEST_F(ListMerge, BothAddingMembersToAGroupKeepsBoth) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Groups");
    stepAddMembers(script_, "staff", {"carol"});
    otherImports(script_, R"([HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\alice]
)");
    stepOk(script_, GROUPS);
    EXPECT_EQ(runEditor(), 0);
    const std::string out = exported();
    for (const char* m : {"alice", "bob", "carol"})
        EXPECT_TRUE(has(out, std::string("Groups\\staff\\Members\\") + m)) << m << "\n" << out;
    EXPECT_EQ(value("\\Groups\\staff", "Number of Members"), "3");
    EXPECT_TRUE(loadsWithoutMessage());
}

// This editor renames alice, the name carried into admins (the Groups
// page never shown), while the other changes her password and adds carol
// to admins: her password goes with the new name, and admins holds both.
TEST_F(ListMerge, ARenameCarriesWhatTheOtherChangedInTheEntry) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Users");
    stepEditUser(script_, "alice", "alicia", nullptr);
    script_.then([](Script& s) { s.clickText("Yes"); });  // carry the name into admins
    otherSetsPassword(script_, "alice", "theirs");
    otherImports(script_, R"([HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins\Members\carol]
)");
    stepOk(script_, USERS);
    EXPECT_EQ(runEditor(), 0);
    const std::string out = exported();
    EXPECT_EQ(value("\\Users\\alicia", "Password"), "theirs");
    EXPECT_FALSE(has(out, kUsers + "\\alice")) << out;
    EXPECT_TRUE(has(out, "Groups\\admins\\Members\\alicia")) << out;
    EXPECT_TRUE(has(out, "Groups\\admins\\Members\\carol")) << out;
    EXPECT_FALSE(has(out, "Groups\\admins\\Members\\alice")) << out;
    EXPECT_EQ(value("\\Groups\\admins", "Number of Members"), "2");
    EXPECT_EQ(value("\\Users", "Number of Users"), "3");
}

// What both changed differently, and the answer to "Configuration Changed".
struct Clash {
    const char* name;
    const char* tab;
    int list;
    std::function<void(ListMerge&, Script&)> mine, theirs;
    const char* line;  // in the box, before who made the other change
    std::function<void(const std::string&tree, const std::string&count)> yes, no;
};

void PrintTo(const Clash& c, std::ostream* os) { *os << c.name; }

const Clash kClashes[] = {
    {"BothChangedAPassword", "Users", USERS, [](ListMerge&, Script& s) { stepEditUser(s, "alice", nullptr, "mine"); },
     [](ListMerge& t, Script& s) { t.otherSetsPassword(s, "alice", "theirs"); },
     "Users: alice password: yours ********,",
     [](const std::string& tree, const std::string&) {
         EXPECT_NE(tree.find("\"Password\"=\"mine\""), std::string::npos);
     },
     [](const std::string& tree, const std::string&) {
         EXPECT_NE(tree.find("\"Password\"=\"theirs\""), std::string::npos);
     }},
    {"IDeletedWhatTheyEdited", "Users", USERS, [](ListMerge&, Script& s) { stepDelete(s, USERS, DELETEUSER, "carol"); },
     [](ListMerge& t, Script& s) { t.otherSetsPassword(s, "carol", "theirs"); }, "Users: carol: yours (deleted),",
     [](const std::string& tree, const std::string& count) {
         EXPECT_FALSE(has(tree, kUsers + "\\carol"));
         EXPECT_EQ(count, "2");
     },
     [](const std::string& tree, const std::string& count) {
         EXPECT_NE(tree.find("\"Password\"=\"theirs\""), std::string::npos);
         EXPECT_EQ(count, "3");
     }},
    // The other renames carol to carla (a delete and an add): to this
    // editor, which changed carol, she was deleted.
    {"IEditedWhatTheyRenamed", "Users", USERS, [](ListMerge&, Script& s) { stepEditUser(s, "carol", nullptr, "mine"); },
     [](ListMerge& t, Script& s) {
         t.otherImports(s, "[-" + kUsers + "\\carol]\n[" + kUsers + "\\carla]\n\"Password\"=\"c\"\n");
     },
     "Users: carol: yours password ********,",
     [](const std::string& tree, const std::string& count) {
         EXPECT_TRUE(has(tree, kUsers + "\\carol"));
         EXPECT_TRUE(has(tree, kUsers + "\\carla"));
         EXPECT_EQ(count, "4");
     },
     [](const std::string& tree, const std::string& count) {
         EXPECT_FALSE(has(tree, kUsers + "\\carol"));
         EXPECT_TRUE(has(tree, kUsers + "\\carla"));
         EXPECT_EQ(count, "3");
     }},
    {"BothChangedAMimeType", "MIME", IDC_MIME_LIST,
     [](ListMerge&, Script& s) {
         stepSelect(s, IDC_MIME_LIST, "htm");
         stepPress(s, IDC_MIME_EDIT);
         s.then([](Script& ui) {
             SetDlgItemTextA(ui.active(), IDC_MIME_EDITOR_DESCRIPTION, "text/mine");
             SetFocus(ui.find(IDC_MIME_EDITOR_DESCRIPTION));
             ui.key(VK_RETURN);
         });
     },
     [](ListMerge& t, Script& s) {
         t.otherImports(s, R"([HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\MIME\htm]
"MIME Description"="text/theirs"
)");
     },
     "MIME: htm description: yours text/mine,",
     [](const std::string& tree, const std::string&) {
         EXPECT_NE(tree.find("\"MIME Description\"=\"text/mine\""), std::string::npos);
     },
     [](const std::string& tree, const std::string&) {
         EXPECT_NE(tree.find("\"MIME Description\"=\"text/theirs\""), std::string::npos);
     }},
};

class Conflicts : public ListMerge, public ::testing::WithParamInterface<std::tuple<Clash, const char*>> {};

TEST_P(Conflicts, AreAskedAboutAndAnsweredAsChosen) {
    const auto& [c, answer] = GetParam();
    tree(defaultTree() + kTree);
    stepTab(script_, c.tab);
    c.mine(*this, script_);
    c.theirs(*this, script_);
    std::string theirs;  // the hive as the other left it
    script_.then([&](Script&) { theirs = exportTree(); });
    stepPress(script_, kApply);
    const std::string line = c.line;
    const std::string button = answer;
    script_.then([=](Script& s) {
        EXPECT_EQ(s.caption(), "Configuration Changed");
        EXPECT_TRUE(s.shows(line)) << s.screenText();
        EXPECT_TRUE(s.shows("kelvad-reg at ")) << "who made the other change\n" << s.screenText();
        s.clickText(button);
    });
    if (button == "Cancel") {
        script_.then([&](Script& s) {
            EXPECT_NE(s.caption(), "Configuration Changed") << "back on the sheet";
            EXPECT_EQ(exportTree(), theirs) << "nothing written";
            s.key(VK_ESCAPE);
        });
        script_.then([](Script& s) { s.clickText("Yes"); });  // discard the edits
    } else {
        stepOk(script_, c.list);
    }
    EXPECT_EQ(runEditor(), 0);
    const std::string out = exported(), count = value("\\Users", "Number of Users");
    if (button == "Yes") c.yes(out, count);
    if (button == "No") c.no(out, count);
    if (button == "Cancel") {
        EXPECT_EQ(out, theirs);
    }
    EXPECT_TRUE(loadsWithoutMessage());
}

INSTANTIATE_TEST_SUITE_P(Lists, Conflicts,
                         ::testing::Combine(::testing::ValuesIn(kClashes), ::testing::Values("Yes", "No", "Cancel")),
                         [](const auto& p) { return std::string(std::get<0>(p.param).name) + std::get<1>(p.param); });

// A write straight into the hive file, past the journal: merged the same way.
TEST_F(ListMerge, AWriteThatBypassesTheJournalIsMergedTheSame) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Users");
    stepEditUser(script_, "alice", nullptr, "mine");
    script_.then([this](Script&) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        const char* sql =
            "UPDATE value SET data = CAST('bypass' AS BLOB) WHERE name = 'Password' AND key IN "
            "(SELECT id FROM key WHERE name = 'bob')";
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    });
    stepOk(script_, USERS);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\alice", "Password"), "mine");
    EXPECT_EQ(value("\\Users\\bob", "Password"), "bypass");
}

// After an Apply that met another's change, the page shows the tree as
// saved, the selection kept by name and the typed text kept.
TEST_F(ListMerge, AfterAnApplyThePageShowsWhatOthersAdded) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Users");
    stepNewUser(script_, "erin", "e");
    stepSelect(script_, USERS, "erin");
    otherImports(script_, "[" + kUsers + "\\dave]\n\"Password\"=\"d\"\n[" + kUsers + "]\n\"Number of Users\"=\"4\"\n");
    stepPress(script_, kApply);
    script_.then([](Script& s) {
        HWND list = s.find(USERS);
        EXPECT_NE(SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("dave")),
                  CB_ERR)
            << s.screenText();
        const LRESULT sel = SendMessageA(list, CB_GETCURSEL, 0, 0);
        char text[32] = {};
        SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "erin");
    });
    // The next Apply merges against the tree as saved: dave stays.
    stepDelete(script_, USERS, DELETEUSER, "bob");
    script_.then([](Script& s) { s.clickText("No"); });  // staff goes on naming bob
    stepOk(script_, USERS);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\dave", "Password"), "d");
    EXPECT_EQ(value("\\Users\\bob", "Password"), "<missing>");
    EXPECT_EQ(value("\\Users", "Number of Users"), "4");
}

// An OK that changes nothing, every list page shown, leaves the hive file
// as it was, byte for byte.
TEST_F(ListMerge, AnOkThatChangesNothingLeavesTheFileAsItWas) {
    tree(defaultTree() + kTree);
    const std::string before = hiveBytes();
    for (const char* tab : {"Paths", "Users", "Groups", "MIME"}) stepTab(script_, tab);
    stepOk(script_, IDC_MIME_LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_TRUE(hiveBytes() == before);
}

// The tree a fresh install seeds holds every value as the pages save it:
// visiting every page and OK writes nothing to it.
TEST_F(ListMerge, EveryPageSavedUnchangedOnTheSeededTreeWritesNothing) {
    tree(defaultTree());
    const std::string before = hiveBytes();
    for (const char* tab : {"CGI", "Processes", "Logging", "Paths", "Users", "Groups", "MIME"}) stepTab(script_, tab);
    stepOk(script_, IDC_MIME_LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_TRUE(hiveBytes() == before);
}

// With nobody else writing, the merged save leaves the tree the whole
// rewrite of every list leaves, for a table of edits.
struct Edit {
    const char* name;
    const char* tab;
    std::function<void(Script&)> steps;
};

void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

const Edit kEdits[] = {
    {"AddUser", "Users", [](Script& s) { stepNewUser(s, "dave", "d"); }},
    {"EditPassword", "Users", [](Script& s) { stepEditUser(s, "bob", nullptr, "new"); }},
    {"RenameUserCarried", "Users",
     [](Script& s) {
         stepEditUser(s, "alice", "alicia", nullptr);
         s.then([](Script& ui) { ui.clickText("Yes"); });
     }},
    {"RenameInCase", "Users", [](Script& s) { stepEditUser(s, "carol", "Carol", nullptr); }},
    {"DeleteUserDropped", "Users",
     [](Script& s) {
         stepDelete(s, USERS, DELETEUSER, "bob");
         s.then([](Script& ui) { ui.clickText("Yes"); });
     }},
    {"DeleteAndAddAgain", "Users",
     [](Script& s) {
         stepDelete(s, USERS, DELETEUSER, "carol");
         stepNewUser(s, "carol", "again");
     }},
    {"AddMembers", "Groups",
     [](Script& s) {
         stepAddMembers(s, "staff", {"alice", "carol"});
     }},
    {"DeleteGroup", "Groups", [](Script& s) { stepDelete(s, GROUPS, DELETEGROUP, "admins"); }},
};

class SameAsRewrite : public ListMerge, public ::testing::WithParamInterface<Edit> {};

TEST_P(SameAsRewrite, TheTreeIsWhatTheWholeRewriteLeaves) {
    const Edit& e = GetParam();
    // An entry with values the editor does not know, and entries past the count.
    tree(defaultTree() + kTree + R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\zz-surplus]
"Password"="z"
)");
    stepTab(script_, e.tab);
    e.steps(script_);
    stepOk(script_, std::string(e.tab) == "Users" ? USERS : GROUPS);
    EXPECT_EQ(runEditor(), 0);
    const std::string merged = exported();
    // The users stored past the count stay until the Users list is saved.
    if (std::string(e.tab) == "Users") listOf(ListKind::users).rewrite();
    for (ListKind kind : {ListKind::mappings, ListKind::groups, ListKind::mimeTypes}) listOf(kind).rewrite();
    EXPECT_EQ(merged, exported());
}

INSTANTIATE_TEST_SUITE_P(Edits, SameAsRewrite, ::testing::ValuesIn(kEdits),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
