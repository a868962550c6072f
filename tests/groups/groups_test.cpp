// The group store and the Groups page with its editor, through the sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

// LIST is a combo box, counted with CB_GETCOUNT further down. The editor's USERS and MEMBERS are
// list boxes and answer to LB_ messages, so the helpers below suit those two but not LIST.
constexpr int LIST = IDC_GROUPS_LIST, NEWGROUP = IDC_GROUPS_NEW, EDITGROUP = IDC_GROUPS_EDIT,
              DELETEGROUP = IDC_GROUPS_DELETE;
constexpr int USERS = IDC_GROUP_EDITOR_USERS, MEMBERS = IDC_GROUP_EDITOR_MEMBERS, ADD = IDC_GROUP_EDITOR_ADD,
              REMOVE = IDC_GROUP_EDITOR_REMOVE, NAME = IDC_GROUP_EDITOR_NAME;

// The tests append this to defaultTree(). Three details carry the cases: admins holds ALICE in
// capitals while the user is alice, staff holds zed who is no user, and empty has a Members key
// with nothing below it. A test that needs a wrong count appends the same key again, and the later
// value replaces the earlier one.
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
"Number of Groups"="3"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins]
"Number of Members"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\admins\Members\ALICE]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\empty]
"Number of Members"="0"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\empty\Members]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\bob]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\zed]
)";

// Selects `name` in a list box of the group editor.
void selectListItem(Script& s, int list, const char* name) {
    // This only queues the step; it runs inside runEditor(). `name` is captured as a pointer, so
    // it must still be valid then, as the string literals passed here are.
    s.then([=](Script& ui) {
        HWND h = ui.find(list);
        // Starting at -1 searches the whole list from its top. The match takes the full text but
        // ignores case.
        LRESULT at = SendMessageA(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        // A failed assertion leaves this step only, and the rest of the script still runs. It also
        // keeps LB_ERR (-1) from reaching LB_SETCURSEL, which would clear the selection.
        ASSERT_GE(at, 0) << name << "\n" << ui.screenText();
        SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    });
}

// Returns the texts in the order the list box shows them, so comparing with a vector checks the
// sorting as well as the contents.
std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so an item must fit in 63 characters and its
        // terminating null. Longer names in a test need a larger buffer.
        char buf[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

using Groups = EditorRun;

TEST_F(Groups, TheEditorShowsMembersAndHidesTheirUsers) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Groups");
    stepSelect(script_, LIST, "staff");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "New/Edit Group");
        EXPECT_EQ(items(s.find(MEMBERS)), (std::vector<std::string>{"bob", "zed"})) << "zed has no user, and stays";
        EXPECT_EQ(items(s.find(USERS)), (std::vector<std::string>{"alice", "carol"}));
        // Escape closes the editor without taking anything over, so the next steps find the page
        // again with staff as it was.
        s.key(VK_ESCAPE);
    });
    stepSelect(script_, LIST, "admins");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        EXPECT_EQ(items(s.find(USERS)), (std::vector<std::string>{"bob", "carol"}))
            << "the member ALICE hides the user alice";
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
}

// Add takes the user out of the Users list, the selection with it; Remove
// puts the member back at its sorted place, a member that is no user too,
// and the selection stays on its item.
TEST_F(Groups, AddAndRemoveMoveNamesBetweenTheLists) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Groups");
    stepSelect(script_, LIST, "staff");
    stepPress(script_, EDITGROUP);
    selectListItem(script_, USERS, "carol");
    stepPress(script_, ADD);
    // Queues a check of both lists at this point of the script. The inner lambda copies the
    // arguments because they are gone by the time the step runs. LB_ERR as `selected` means that
    // nothing is selected in the Users list.
    auto shows = [this](std::vector<std::string> users, LRESULT selected, std::vector<std::string> members) {
        script_.then([=](Script& s) {
            EXPECT_EQ(items(s.find(USERS)), users);
            EXPECT_EQ(SendMessageA(s.find(USERS), LB_GETCURSEL, 0, 0), selected);
            EXPECT_EQ(items(s.find(MEMBERS)), members);
        });
    };
    // The editor opened with users alice, carol and members bob, zed. Carol moves across and lands
    // between the two.
    shows({"alice"}, LB_ERR, {"bob", "carol", "zed"});
    selectListItem(script_, MEMBERS, "zed");
    stepPress(script_, REMOVE);
    shows({"alice", "zed"}, LB_ERR, {"bob", "carol"});
    selectListItem(script_, USERS, "zed");
    selectListItem(script_, MEMBERS, "bob");
    stepPress(script_, REMOVE);
    // Zed was selected at index 1 of alice, zed. Bob is put in before it, so the selection has to
    // move to index 2 to stay on zed.
    shows({"alice", "bob", "zed"}, 2, {"carol"});
    selectListItem(script_, USERS, "alice");
    stepPress(script_, ADD);
    shows({"bob", "zed"}, LB_ERR, {"alice", "carol"});
    stepPress(script_, IDOK);
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    // Staff had two members before the edit too, so the count alone would not show that the save
    // took place; the two names below do. The closing bracket in the searched text ends the match
    // at the whole key name.
    EXPECT_EQ(value("\\Groups\\staff", "Number of Members"), "2");
    EXPECT_NE(out.find("staff\\Members\\alice]"), std::string::npos);
    EXPECT_NE(out.find("staff\\Members\\carol]"), std::string::npos);
}

TEST_F(Groups, EditMembersDeleteAMiddleGroupAddOneAndSave) {
    tree(defaultTree() + kTree);
    stepTab(script_, "Groups");
    stepSelect(script_, LIST, "staff");
    stepPress(script_, EDITGROUP);
    selectListItem(script_, USERS, "carol");
    stepPress(script_, ADD);
    selectListItem(script_, MEMBERS, "zed");
    stepPress(script_, REMOVE);
    stepPress(script_, IDOK);
    stepSelect(script_, LIST, "empty");
    stepPress(script_, DELETEGROUP);
    stepPress(script_, NEWGROUP);
    script_.then([](Script& s) {
        // Typed keys go to the control with the focus, so the name field takes it first.
        SetFocus(s.find(NAME));
        s.type("web");
        s.key(VK_RETURN);  // a group without members
    });
    stepSelect(script_, LIST, "admins");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        // The field opens with the name admins, and without clearing it the typed letters would be
        // added to that text.
        SetWindowTextA(s.find(NAME), "");
        SetFocus(s.find(NAME));
        s.type(std::string(30, 'o'));  // renamed, and cut to what the loader reads
        s.key(VK_RETURN);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // Thirty letters were typed and 29 are kept, so the group is found only under the cut name.
    // Its count of 1 shows that the member ALICE went along with the rename.
    EXPECT_EQ(value("\\Groups\\" + std::string(29, 'o'), "Number of Members"), "1");
    EXPECT_EQ(value("\\Groups\\admins", "Number of Members"), "<missing>") << "the old name leaves the tree";
    // Three groups were loaded, empty was deleted and web added: 3 - 1 + 1 = 3.
    EXPECT_EQ(value("\\Groups", "Number of Groups"), "3");
    EXPECT_EQ(value("\\Groups\\staff", "Number of Members"), "2");
    std::string out = exported();
    // The searched text has no closing bracket, so a leftover key below the deleted group, such as
    // its Members, would be found as well.
    EXPECT_EQ(out.find("Groups\\empty"), std::string::npos) << "the deleted group is gone";
    EXPECT_EQ(out.find("staff\\Members\\zed"), std::string::npos);
    EXPECT_NE(out.find("staff\\Members\\bob]"), std::string::npos);
    EXPECT_NE(out.find("staff\\Members\\carol]"), std::string::npos);
    EXPECT_NE(out.find("Groups\\web\\Members]"), std::string::npos) << "an empty Members key is kept";
    EXPECT_EQ(value("\\Groups\\web", "Number of Members"), "0");
    EXPECT_NE(out.find(std::string(29, 'o') + "\\Members\\ALICE]"), std::string::npos);
    EXPECT_EQ(out.find("__FunkelSkuzzy"), std::string::npos) << "marked records are not written";
    EXPECT_TRUE(loadsWithoutMessage()) << "the saved tree loads again";
}

TEST_F(Groups, BadNamesAreRefusedAndTheEmptyNameChangesNothing) {
    tree(defaultTree() + kTree);
    // Taken before the editor starts, to compare with the tree after the final OK.
    std::string before = exported();
    stepTab(script_, "Groups");
    struct Refusal {
        const char* name;
        const char* caption;
        const char* text;
    };
    // STAFF differs from the stored staff only in case, so the first row also shows that the
    // duplicate check ignores case.
    for (Refusal r : {Refusal{"STAFF", "Duplicate Name", "A group of this name already exists."},
                      Refusal{"a\\b", "Incorrect Format", "Names cannot contain a backslash (\\)."},
                      Refusal{"__FunkelSkuzzy", "Incorrect Format", "This group name is reserved."}}) {
        stepPress(script_, NEWGROUP);
        // `r` is captured by value because the loop has ended before the steps run. The Return
        // opens a message box, and its caption and text are read in a step of their own.
        script_.then([r](Script& s) {
            SetFocus(s.find(NAME));
            s.type(r.name);
            s.key(VK_RETURN);
        });
        script_.then([r](Script& s) {
            EXPECT_EQ(s.caption(), r.caption) << r.name;
            EXPECT_TRUE(s.shows(r.text)) << s.screenText();
            s.key(VK_RETURN);
        });
        script_.then([r](Script& s) {
            EXPECT_EQ(s.text(NAME), r.name) << "the editor stays with everything as typed";
            // The refused editor is still open, and it must be closed before the next round can
            // press New on the page.
            s.key(VK_ESCAPE);
        });
    }
    stepPress(script_, EDITGROUP);  // nothing selected: nothing happens
    stepPress(script_, DELETEGROUP);
    stepPress(script_, NEWGROUP);
    stepPress(script_, IDOK);  // an empty name: closes, adds nothing
    stepSelect(script_, LIST, "staff");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        SetWindowTextA(s.find(NAME), "Staff");  // its own name in another case is allowed
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

TEST_F(Groups, AGroupWithMissingMembersIsNotKeptAndTheListIsNotSaved) {
    // The count says 3 but only bob and zed are stored, so the third member cannot be read.
    tree(defaultTree() + kTree + R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="3"
)");
    std::string before = exported();
    // The message comes up while the lists load, ahead of the sheet, so it must be answered before
    // the first step on a tab.
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, "Groups");
    script_.then([](Script& s) {
        HWND list = s.find(LIST);
        EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2) << "admins and empty loaded whole; staff did not";
        EXPECT_TRUE(s.shows("could not be read completely")) << s.screenText();
        for (int id : {NEWGROUP, EDITGROUP, DELETEGROUP}) EXPECT_FALSE(s.enabled(id)) << id;
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // Only admins and empty were loaded, so saving the list would have lost staff. The tree has to
    // stay the same, wrong count included.
    EXPECT_EQ(exported(), before);
}

// The opposite case to the test above: with a count of 1, only bob is read and zed is left over.
// No step answers a message here, as a count that is too low loads without one.
TEST_F(Groups, FewerMembersCountedThanStoredLoadsThatManyAndSavesThem) {
    tree(defaultTree() + kTree + R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="1"
)");
    stepTab(script_, "Groups");
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    EXPECT_NE(out.find("staff\\Members\\bob]"), std::string::npos);
    EXPECT_EQ(out.find("staff\\Members\\zed"), std::string::npos) << "the member past the count is dropped";
}

// A stored group named as the deleted-group marker is passed over, and the
// save must not count it: a count one over the groups written would make
// the next start fail on the list.
TEST_F(Groups, AStoredGroupNamedAsTheMarkerIsPassedOverAndNotCounted) {
    tree(defaultTree() + kTree + R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups]
"Number of Groups"="4"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\__FunkelSkuzzy]
"Number of Members"="0"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\__FunkelSkuzzy\Members]
)");
    stepTab(script_, "Groups");
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("staff")) << s.screenText();
        EXPECT_FALSE(s.shows("__FunkelSkuzzy")) << s.screenText();
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // The stored count was 4 with the marker's key among them, and the three real groups remain.
    EXPECT_EQ(value("\\Groups", "Number of Groups"), "3");
    EXPECT_EQ(value("\\Groups\\__FunkelSkuzzy", "Number of Members"), "<missing>");
    EXPECT_TRUE(loadsWithoutMessage()) << "the saved tree loads again";
}

// Asked whether to update the groups, the administrator says No.
TEST_F(Groups, RenamingAndDeletingUsersAnsweredNoLeaveTheGroupsAsTheyAre) {
    tree(defaultTree() + kTree);
    script_.then([](Script& s) { s.clickText("Users"); });
    stepSelect(script_, IDC_USERS_LIST, "bob");
    stepPress(script_, IDC_USERS_EDIT);
    script_.then([](Script& s) {
        // Replaces the whole name. Bob is a member of staff, so accepting the rename brings up the
        // question answered in the next step.
        SetWindowTextA(s.find(IDC_USER_EDITOR_NAME), "robert");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Rename User");
        s.clickText("No");
    });
    // Alice is in admins only as ALICE, and deleting her still asks: the search for memberships
    // ignores case.
    stepSelect(script_, IDC_USERS_LIST, "alice");
    stepPress(script_, IDC_USERS_DELETE);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Delete User");
        s.clickText("No");
    });
    stepTab(script_, "Groups");
    stepSelect(script_, LIST, "staff");
    stepPress(script_, EDITGROUP);
    script_.then([](Script& s) {
        EXPECT_EQ(items(s.find(MEMBERS)), (std::vector<std::string>{"bob", "zed"})) << "members keep the old name";
        // The member bob no longer matches a user, so robert is listed as one who could be added,
        // and the deleted alice is gone.
        EXPECT_EQ(items(s.find(USERS)), (std::vector<std::string>{"carol", "robert"}));
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    EXPECT_NE(out.find("staff\\Members\\bob]"), std::string::npos) << out;
    EXPECT_NE(out.find("admins\\Members\\ALICE]"), std::string::npos);
}

}  // namespace
