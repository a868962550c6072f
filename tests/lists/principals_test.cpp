// Users and groups as the mappings and the groups name them: one name is
// never both, and a delete or rename that others name asks first.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"
#include "tests/support/hive_lock.h"

namespace {

// Plays scripted sessions on the Users, Groups and Paths tabs and compares the stored tree with
// what each answer should leave behind. A test loads kTree over the default tree, queues steps on
// script_ and then calls runEditor(), which plays them in order; expectations inside the lambdas
// are met during that call, those after it look at the result. A press that opens a box ends its
// step, and the next step deals with the box, so steps must be queued in the order the windows
// appear.
constexpr int userList = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW, EDITUSER = IDC_USERS_EDIT,
              DELETEUSER = IDC_USERS_DELETE;
constexpr int groupList = IDC_GROUPS_LIST, NEWGROUP = IDC_GROUPS_NEW, EDITGROUP = IDC_GROUPS_EDIT,
              DELETEGROUP = IDC_GROUPS_DELETE;

// alice is in two groups and named by one mapping; staff by another; carol by none.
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
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins\Members\Alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\bob]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Directory Mappings]
"Number of Directories"="3"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Directory Mappings\/a]
"Local Directory"="/srv/a"
"Authorized User"="ALICE"
"Allow Directory Listings"="0"
"Scripting"="None"
"Authorized Location"="Anywhere"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Directory Mappings\/b]
"Local Directory"="/srv/b"
"Authorized User"="staff"
"Allow Directory Listings"="0"
"Scripting"="None"
"Authorized Location"="Anywhere"
)";

// Looks for the end of the member's key line in the exported text. The closing bracket keeps
// "alice" from matching a longer name that begins with it. The search minds letter case, so
// callers spell the member as its group stores it: "Alice" in admins, "alice" in staff.
bool hasMember(const std::string& tree, const std::string& group, const std::string& member) {
    return tree.find("Groups\\" + group + "\\Members\\" + member + "]") != std::string::npos;
}

using Principals = EditorRun;

// A mapping could not tell a user from a group of the same name.
TEST_F(Principals, ANameOfTheOtherListIsRefused) {
    tree(defaultTree() + kTree);
    // Taken after tree() has loaded the input, so both sides of the final comparison come from the
    // same exporter and differ only if the session changed something.
    std::string before = exported();
    struct Try {
        const char* tab;
        int list, button;
        const char* editor;
        int field;
        const char* name;
    };
    // One row for each direction: a new user called like the group staff, and a new group called
    // like the user alice. Both are spelled in another letter case, so a comparison that minded
    // case would let them through.
    for (Try t : {Try{"Users", userList, NEWUSER, "New/Edit User", IDC_USER_EDITOR_NAME, "STAFF"},
                  Try{"Groups", groupList, NEWGROUP, "New/Edit Group", IDC_GROUP_EDITOR_NAME, "Alice"}}) {
        stepTab(script_, t.tab);
        stepPress(script_, t.button);
        script_.then([t](Script& s) {
            EXPECT_EQ(s.caption(), t.editor);
            // No field is named here, so the text reaches the name field only if the editor opens
            // ready for typing there; the later check of the field's text would show if it went
            // elsewhere.
            s.type(t.name);
            SetFocus(s.find(t.field));
            s.key(VK_RETURN);
        });
        script_.then([t](Script& s) {
            EXPECT_EQ(s.caption(), "Duplicate Name") << t.name;
            EXPECT_TRUE(s.shows("A user or group of this name already exists.")) << s.screenText();
            s.key(VK_RETURN);
        });
        // Return closed only the message. Escape then leaves the editor without adding anything,
        // so that the next row starts from the sheet again.
        script_.then([t](Script& s) {
            EXPECT_EQ(s.caption(), t.editor) << "the editor stays open";
            EXPECT_EQ(s.text(t.field), t.name) << "as typed";
            s.key(VK_ESCAPE);
        });
    }
    stepOk(script_, groupList);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

// The flags are separate because No carries out the delete or rename yet leaves the other names
// alone: Yes is true/true, No is true/false, Cancel is false/false. The tests return early when
// done is false, so updated counts only when done is true.
struct Answer {
    const char* button;  // in the question box
    bool done;           // the delete or rename happened
    bool updated;        // the groups and mappings followed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Answer's namespace.
// Without it a failure would print the raw bytes of the struct instead of the button.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.button; }

class AskedAbout : public EditorRun, public ::testing::WithParamInterface<Answer> {};

// Deleting alice, named by two groups and a mapping; the Groups and Paths
// pages are never shown, so what Yes changes there is saved all the same.
TEST_P(AskedAbout, DeletingAUserInTwoGroupsAndAMapping) {
    const Answer a = GetParam();
    tree(defaultTree() + kTree);
    std::string before = exported();
    stepTab(script_, "Users");
    stepSelect(script_, userList, "alice");
    stepPress(script_, DELETEUSER);
    script_.then([a](Script& s) {
        EXPECT_EQ(s.caption(), "Delete User");
        // The counts ignore letter case: admins holds "Alice" and staff "alice", which makes 2
        // groups, and mapping /a holds "ALICE", which makes 1 directory.
        EXPECT_TRUE(s.shows("is a member of 2 groups and is named by 1 directory")) << s.screenText();
        s.clickText(a.button);
    });
    script_.then([a](Script& s) {
        // A start index of -1 makes the combo box search from its first entry, so the result does
        // not depend on what is selected after the question.
        bool listed = SendMessageA(s.find(userList), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>("alice")) != CB_ERR;
        EXPECT_EQ(listed, !a.done);
    });
    stepOk(script_, userList);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    if (!a.done) {
        EXPECT_EQ(out, before);
        return;
    }
    EXPECT_EQ(value("\\Users\\alice", "Password"), "<missing>");
    EXPECT_EQ(hasMember(out, "staff", "alice"), !a.updated) << out;
    EXPECT_EQ(hasMember(out, "admins", "Alice"), !a.updated) << out;
    EXPECT_TRUE(hasMember(out, "staff", "bob"));
    // admins had one member, so removing alice must also bring its stored count down to 0; after
    // No both the member and the count stay.
    EXPECT_EQ(value("\\Groups\\admins", "Number of Members"), a.updated ? "0" : "1");
    // Even Yes does not touch the mapping when a user is deleted; only the group memberships go. A
    // rename answered with Yes does rewrite it.
    EXPECT_EQ(value("\\Directory Mappings\\/a", "Authorized User"), "ALICE")
        << "nobody matches it: access stays closed";
    EXPECT_TRUE(loadsWithoutMessage());
}

// Renaming alice to alicia; Cancel goes back to the editor as typed.
TEST_P(AskedAbout, RenamingAUserInTwoGroupsAndAMapping) {
    const Answer a = GetParam();
    tree(defaultTree() + kTree);
    std::string before = exported();
    stepTab(script_, "Users");
    stepSelect(script_, userList, "alice");
    stepPress(script_, EDITUSER);
    script_.then([](Script& s) {
        // Replaces the whole text of the field, so the result does not depend on where the caret
        // is or what is selected in the filled-in name.
        SetDlgItemTextA(s.active(), IDC_USER_EDITOR_NAME, "alicia");
        SetFocus(s.find(IDC_USER_EDITOR_NAME));
        s.key(VK_RETURN);
    });
    script_.then([a](Script& s) {
        EXPECT_EQ(s.caption(), "Rename User");
        EXPECT_TRUE(s.shows("is a member of 2 groups and is named by 1 directory")) << s.screenText();
        s.clickText(a.button);
    });
    // Only Cancel leaves another window to get out of. Its extra step must come before the OK
    // step, since the sheet cannot take OK while the editor is open; after Yes or No the editor is
    // already closed.
    if (!a.done) {
        script_.then([](Script& s) {
            EXPECT_EQ(s.caption(), "New/Edit User") << "back in the editor";
            EXPECT_EQ(s.text(IDC_USER_EDITOR_NAME), "alicia");
            s.key(VK_ESCAPE);
        });
    }
    stepOk(script_, userList);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    if (!a.done) {
        EXPECT_EQ(out, before);
        return;
    }
    // The password must move with the name: the user is stored under a new key, with the value it
    // had as alice.
    EXPECT_EQ(value("\\Users\\alicia", "Password"), "a");
    EXPECT_EQ(hasMember(out, "staff", "alicia"), a.updated) << out;
    EXPECT_EQ(hasMember(out, "admins", "alicia"), a.updated) << out;
    EXPECT_EQ(hasMember(out, "staff", "alice"), !a.updated) << out;
    // Yes writes the new name as it was typed in the editor, whatever the case of the old one; No
    // leaves "ALICE", which then names no user.
    EXPECT_EQ(value("\\Directory Mappings\\/a", "Authorized User"), a.updated ? "alicia" : "ALICE");
    EXPECT_TRUE(loadsWithoutMessage());
}

// The groups a rename changed for a page never shown are saved by a later
// Apply when the first could not be written.
TEST_F(Principals, ARenameCarriedIntoGroupsSurvivesAnApplyThatFailed) {
    tree(defaultTree() + kTree);
    ShortBusyTimeout armed;
    // Declared out here because one step takes the lock and a later one releases it. The steps
    // capture it by reference, which holds because runEditor() plays them before this scope ends.
    std::unique_ptr<HiveLock> lock;
    stepTab(script_, "Users");
    stepSelect(script_, userList, "alice");
    stepPress(script_, EDITUSER);
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), IDC_USER_EDITOR_NAME, "alicia");
        SetFocus(s.find(IDC_USER_EDITOR_NAME));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) { s.clickText("Yes"); });
    script_.then([&](Script& s) {
        // Locked only now, after loading and after the rename was confirmed, so that the first
        // thing to meet the lock is the write made by Apply.
        lock = std::make_unique<HiveLock>(path_);
        s.clickText("Apply");
    });
    script_.then([&](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        // Released while the message is still up, so the second Apply finds the hive free.
        lock->release();
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) { s.clickText("Apply"); });
    script_.then([](Script& s) {
        EXPECT_NE(s.caption(), "Registry Error") << s.screenText();
        s.key(VK_ESCAPE);  // nothing left to discard: closes at once
    });
    EXPECT_EQ(runEditor(), 0);
    // The sheet was left with Escape, so these names can only have been written by the second
    // Apply. Had the failed one marked the groups as saved, alice would still be the member here.
    const std::string out = exported();
    EXPECT_TRUE(hasMember(out, "staff", "alicia")) << out;
    EXPECT_TRUE(hasMember(out, "admins", "alicia")) << out;
    EXPECT_EQ(value("\\Directory Mappings\\/a", "Authorized User"), "alicia");
}

// The button's label becomes the end of the test name, as in .../Yes. Such names must be unique
// and made of letters and digits, which a new label has to respect.
INSTANTIATE_TEST_SUITE_P(Answers, AskedAbout,
                         ::testing::Values(Answer{"Yes", true, true}, Answer{"No", true, false},
                                           Answer{"Cancel", false, false}),
                         [](const ::testing::TestParamInfo<Answer>& i) { return i.param.button; });

// A group is named by mappings only: a rename may carry the name into them;
// a delete leaves them naming it (OK) or is not done (Cancel).
TEST_F(Principals, RenamingAndDeletingAGroupThatMappingsName) {
    tree(defaultTree() + kTree);
    // Shown before anything changes, so the page already holds "staff" for /b. When it is opened
    // again below, it has to pick up the rename and the delete instead of showing what it first
    // loaded.
    stepTab(script_, "Paths");
    stepSelect(script_, IDC_PATHS_LIST, "/b");
    script_.then([](Script& s) { EXPECT_EQ(s.text(IDC_PATHS_WHO), "staff"); });
    stepTab(script_, "Groups");
    stepSelect(script_, groupList, "staff");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), IDC_GROUP_EDITOR_NAME, "team");
        SetFocus(s.find(IDC_GROUP_EDITOR_NAME));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Rename Group");
        EXPECT_TRUE(s.shows("\"staff\" is named by 1 directory mapping.")) << s.screenText();
        s.clickText("Yes");
    });
    stepSelect(script_, groupList, "admins");
    stepPress(script_, DELETEGROUP);  // named by nothing: no question
    // The list must already offer the group under its new name, although nothing has been saved
    // yet.
    stepSelect(script_, groupList, "team");
    stepPress(script_, DELETEGROUP);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Delete Group");
        EXPECT_TRUE(s.shows("keeps the name")) << s.screenText();
        s.clickText("Cancel");
    });
    script_.then([](Script& s) {
        EXPECT_NE(SendMessageA(s.find(groupList), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("team")),
                  CB_ERR)
            << "Cancel keeps the group";
    });
    stepSelect(script_, groupList, "team");
    stepPress(script_, DELETEGROUP);
    script_.then([](Script& s) { s.clickText("OK"); });
    stepTab(script_, "Paths");
    stepSelect(script_, IDC_PATHS_LIST, "/b");
    // The page works out the remark in brackets from the current users and groups; it is display
    // only, and the mapping is stored as plain "team".
    script_.then(
        [](Script& s) { EXPECT_EQ(s.text(IDC_PATHS_WHO), "team (no such user or group)") << "deleted since"; });
    stepSelect(script_, IDC_PATHS_LIST, "/a");
    script_.then([](Script& s) { EXPECT_EQ(s.text(IDC_PATHS_WHO), "ALICE") << "a user, letter case ignored"; });
    stepOk(script_, IDC_PATHS_LIST);
    EXPECT_EQ(runEditor(), 0);
    // Both groups of kTree are gone: admins without a question, and staff under its new name team.
    EXPECT_EQ(value("\\Groups", "Number of Groups"), "0");
    EXPECT_EQ(value("\\Directory Mappings\\/b", "Authorized User"), "team")
        << "carried by the rename, kept by the delete";
    EXPECT_TRUE(loadsWithoutMessage());
}

// A user no group or mapping names goes without a question.
TEST_F(Principals, AUserNamedByNothingIsDeletedWithoutAQuestion) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Users");
    stepSelect(script_, userList, "carol");
    stepPress(script_, DELETEUSER);
    // The sheet itself must be the active window right after the press; a question box would show
    // its own caption here.
    script_.then([](Script& s) { EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties"); });
    stepOk(script_, userList);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\carol", "Password"), "<missing>");
    EXPECT_EQ(value("\\Users", "Number of Users"), "2");
}

}  // namespace
