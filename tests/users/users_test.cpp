// The user store and the Users page with its editor, through the sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

// LIST is a combo box: the tests read its items and selection with CB_ messages, and its text is
// the edit field, which can differ from the selected item.
constexpr int LIST = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW, EDITUSER = IDC_USERS_EDIT, DELETEUSER = IDC_USERS_DELETE;

// Appended to the default tree to give a store of three users. The count is a string and must
// match the number of user keys, or the load ends in an error. The empty password of carol is a
// valid one.
const char* kThree = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="3"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="a1"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Password"="b2"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\carol]
"Password"=""
)";

// Steps: go to the Users page.
// In the editor: type a name and a password, then OK.
void fill(Script& s, const std::string& name, const std::string& password, bool clear = false) {
    // The step is only queued here and runs later, inside runEditor, so it captures its arguments
    // by value. A reference would outlive the strings of the caller.
    s.then([=](Script& ui) {
        EXPECT_EQ(ui.caption(), "New/Edit User");
        // Clearing is for editing an existing user, whose fields open already filled. Without it
        // the old text is left for the typing to deal with.
        if (clear) SetWindowTextA(ui.find(IDC_USER_EDITOR_NAME), "");
        ui.type(name);
        ui.key(VK_TAB);
        if (clear) SetWindowTextA(ui.find(IDC_USER_EDITOR_PASSWORD), "");
        ui.type(password);
        ui.key(VK_RETURN);
    });
}

using Users = EditorRun;

// The steps up to stepOk are only queued, and runEditor plays them. The checks after it therefore
// see the saved tree, while those inside a step see the open page.
TEST_F(Users, NewEditRenameAndDeleteTheFirstOfThree) {
    tree(defaultTree() + kThree);
    stepTab(script_, "Users");
    script_.then([](Script& s) {
        for (const char* n : {"alice", "bob", "carol"}) EXPECT_TRUE(s.shows(n)) << n << "\n" << s.screenText();
    });
    stepPress(script_, NEWUSER);
    fill(script_, "dave", "d4");
    stepSelect(script_, LIST, "bob");
    stepPress(script_, EDITUSER);
    fill(script_, "robert", "r5", true);  // renamed, and a new password
    stepSelect(script_, LIST, "alice");
    stepPress(script_, DELETEUSER);
    script_.then([](Script& s) {
        // Asks the list for the whole item, from its start (-1). Searching the screen text would
        // not do, as a name can also stand in the edit field after its item has gone.
        auto listed = [&](const char* n) {
            return SendMessageA(s.find(LIST), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(n)) != CB_ERR;
        };
        EXPECT_FALSE(listed("alice"));
        EXPECT_FALSE(listed("bob"));
        EXPECT_TRUE(listed("robert"));
        // Three at the start, one added, one renamed and one deleted leave three.
        EXPECT_EQ(SendMessageA(s.find(LIST), CB_GETCOUNT, 0, 0), 3);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users", "Number of Users"), "3");
    EXPECT_EQ(value("\\Users\\robert", "Password"), "r5");
    EXPECT_EQ(value("\\Users\\carol", "Password"), "");
    EXPECT_EQ(value("\\Users\\dave", "Password"), "d4");
    EXPECT_EQ(value("\\Users\\bob", "Password"), "<missing>") << "the old name leaves the tree";
    EXPECT_EQ(value("\\Users\\alice", "Password"), "<missing>");
    EXPECT_TRUE(loadsWithoutMessage()) << "the saved tree loads again";
}

// Returns the items in the order the list shows them. CB_GETLBTEXT copies without knowing the size
// of the buffer; 64 bytes are enough because the editor cuts names to 29 characters.
std::vector<std::string> items(HWND list) {
    std::vector<std::string> out;
    for (LRESULT i = 0, n = SendMessageA(list, CB_GETCOUNT, 0, 0); i < n; ++i) {
        char buf[64] = {};
        SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

// After each change the list, its selection and its field are as they were
// when the page added and deleted items of the list's own; and a delete,
// which moves the later users up in the table, leaves every name found and
// every name taken as it is.
TEST_F(Users, EachChangeLeavesTheListAsBeforeAndTheNamesKnown) {
    tree(defaultTree() + kThree);
    stepTab(script_, "Users");
    stepSelect(script_, LIST, "bob");
    stepPress(script_, NEWUSER);
    fill(script_, "aaron", "");
    // Queues a check of the three things together: items in order, selected index (CB_ERR for
    // none) and text of the field. The inner lambda copies the expected values because it runs
    // after this call has returned.
    auto shows = [this](std::vector<std::string> listed, LRESULT selected, std::string field) {
        script_.then([=](Script& s) {
            EXPECT_EQ(items(s.find(LIST)), listed);
            EXPECT_EQ(SendMessageA(s.find(LIST), CB_GETCURSEL, 0, 0), selected);
            EXPECT_EQ(s.text(LIST), field);
        });
    };
    shows({"aaron", "alice", "bob", "carol"}, 2, "bob");  // the selection stays on its item
    stepPress(script_, EDITUSER);
    fill(script_, "zed", "z", true);
    shows({"aaron", "alice", "carol", "zed"}, CB_ERR, "bob");  // the edited item went, the field kept its text
    stepSelect(script_, LIST, "alice");
    stepPress(script_, DELETEUSER);
    shows({"aaron", "carol", "zed"}, CB_ERR, "");  // the deleted name leaves the field
    // After the add, rename and delete, an item's place in the list says nothing about its place
    // in the table. Opening the editor on carol shows that the page still finds the right entry.
    stepSelect(script_, LIST, "carol");
    stepPress(script_, EDITUSER);
    script_.then([](Script& s) { EXPECT_EQ(s.text(IDC_USER_EDITOR_NAME), "carol") << "the entry selected"; });
    fill(script_, "Carl", "c", true);
    // Names are compared without regard to case, so "ZED" meets zed and "Aaron" meets aaron. One
    // got its name by a rename and the other was added in this run, so neither is known from the
    // load.
    for (const char* taken : {"ZED", "Aaron"}) {
        stepPress(script_, NEWUSER);
        fill(script_, taken, "");
        script_.then([](Script& s) {
            EXPECT_EQ(s.caption(), "Duplicate Name");
            s.key(VK_RETURN);
        });
        // The message is closed but the editor is still open behind it. Escape leaves it, so that
        // the next press of New reaches the page.
        script_.then([](Script& s) { s.key(VK_ESCAPE); });
    }
    stepPress(script_, NEWUSER);
    fill(script_, "ALICE", "A");  // deleted: free again
    // The order ignores case too: by plain byte values ALICE would come before aaron. The field
    // still says "carol" because renaming the selected entry took its item away and left the text.
    shows({"aaron", "ALICE", "Carl", "zed"}, CB_ERR, "carol");
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // Three loaded, aaron added, alice deleted and ALICE added make four; the two refused names do
    // not count.
    EXPECT_EQ(value("\\Users", "Number of Users"), "4");
    std::string out = exported();
    // Searching the exported text checks the spelling with its case, so ALICE must not be saved as
    // alice. The closing bracket keeps a longer name from matching.
    for (const char* key : {"Users\\aaron]", "Users\\ALICE]", "Users\\Carl]", "Users\\zed]"})
        EXPECT_NE(out.find(key), std::string::npos) << key << "\n" << out;
    EXPECT_EQ(value("\\Users\\Carl", "Password"), "c");
    EXPECT_EQ(value("\\Users\\zed", "Password"), "z");
    EXPECT_EQ(value("\\Users\\ALICE", "Password"), "A");
}

TEST_F(Users, EditAndDeleteWithNothingSelectedAndTheEmptyNameChangeNothing) {
    tree(defaultTree() + kThree);
    // Taken before the editor runs, so that the comparison at the end covers the whole tree and
    // not just the users.
    std::string before = exported();
    stepTab(script_, "Users");
    stepPress(script_, EDITUSER);  // nothing selected: no editor
    stepPress(script_, DELETEUSER);
    stepPress(script_, NEWUSER);
    script_.then([](Script& s) { s.key(VK_RETURN); });  // OK with an empty name: closes, adds nothing
    stepSelect(script_, LIST, "bob");
    stepPress(script_, EDITUSER);
    script_.then([](Script& s) {
        SetWindowTextA(s.find(IDC_USER_EDITOR_NAME), "");
        s.key(VK_RETURN);  // an edited user with its name emptied stays as it was
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

TEST_F(Users, NamesAreCutToWhatTheLoaderReadsAndBadOnesRefused) {
    tree(defaultTree() + kThree);
    stepTab(script_, "Users");
    struct Refusal {
        const char* name;
        const char* caption;
        const char* text;
    };
    // The first name differs from the stored bob only in case. The second has a backslash, which
    // would split the user's key into two levels.
    for (Refusal r : {Refusal{"BOB", "Duplicate Name", "A user of this name already exists."},
                      Refusal{"a\\b", "Incorrect Format", "Names cannot contain a backslash (\\)."}}) {
        stepPress(script_, NEWUSER);
        // Each step copies r, since the loop variable is gone by the time the step runs.
        script_.then([r](Script& s) {
            s.type(r.name);
            s.key(VK_RETURN);
        });
        script_.then([r](Script& s) {
            EXPECT_EQ(s.caption(), r.caption);
            EXPECT_TRUE(s.shows(r.text)) << s.screenText();
            s.key(VK_RETURN);
        });
        script_.then([r](Script& s) {
            EXPECT_EQ(s.caption(), "New/Edit User") << "the editor stays open";
            EXPECT_EQ(s.text(IDC_USER_EDITOR_NAME), r.name) << "with everything as typed";
            s.key(VK_ESCAPE);
        });
    }
    stepSelect(script_, LIST, "bob");
    stepPress(script_, EDITUSER);
    // Typing nothing and pressing Return saves bob under his own name, so the check for duplicates
    // has to leave out the entry being edited.
    fill(script_, "", "", false);  // OK unchanged: its own name is no duplicate
    stepPress(script_, NEWUSER);
    // Both are typed too long: the name is cut from 30 to 29 characters and the password from 35
    // to 30.
    fill(script_, std::string(30, 'x'), std::string(35, 'p'));
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\" + std::string(29, 'x'), "Password"), std::string(30, 'p'));
    // The three loaded users and the long name make four, so neither refused name was added.
    EXPECT_EQ(value("\\Users", "Number of Users"), "4");
    EXPECT_TRUE(loadsWithoutMessage()) << "a name of 29 characters loads again";
}

TEST_F(Users, APartlyLoadedListIsShownButNeitherChangedNorSaved) {
    // Three counted, two stored: the load stops at the third.
    tree(defaultTree() + R"(
[-HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\carol]
)" + kThree +
         R"(
[-HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\carol]
)");
    std::string before = exported();
    // The message comes up during the load, before the pages can be used, so closing it has to be
    // the first step.
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, "Users");
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("alice")) << s.screenText();
        EXPECT_TRUE(s.shows("could not be read completely")) << s.screenText();
        for (int id : {NEWUSER, EDITUSER, DELETEUSER}) EXPECT_FALSE(s.enabled(id)) << id;
    });
    // OK is pressed all the same: a save from the partial list would write two users over a count
    // of three.
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before) << "the stored list stays exactly as it was";
}

// Unlike a list that was read only in part, a missing key leaves nothing to lose. The error is
// still shown, but the page can be changed and OK writes the key with its count.
TEST_F(Users, AMissingKeyStartsEmptyAndASaveCreatesIt) {
    tree(defaultTree() + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n");
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, "Users");
    stepPress(script_, NEWUSER);
    fill(script_, "erin", "");
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users", "Number of Users"), "1");
    EXPECT_EQ(value("\\Users\\erin", "Password"), "");
}

}  // namespace

namespace {

// The ways a list can fail to load: each shows the registry error once,
// keeps what loaded whole, and leaves the stored list as it was on OK.
struct Broken {
    const char* name;
    const char* tree;
    const char* page;  // the tab to look at
    int list;          // its list
    int loaded;        // entries shown
};

// Each tree is appended to the default one and breaks a single thing. The number at the end is how
// many entries were complete before the fault: alice is kept when the name after her is too long,
// but not when her own password is missing. A group without its members key is dropped even though
// its member count is 0.
const Broken kBroken[] = {
    {"UsersCountMissing", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=-\n", "Users",
     IDC_USERS_LIST, 0},
    {"UserNameTooLong",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"2\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\alice]\n\"Password\"=\"\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz]\n\"Password\"=\"\"\n",
     "Users", IDC_USERS_LIST, 1},
    {"PasswordMissing",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"1\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\alice]\n",
     "Users", IDC_USERS_LIST, 0},
    {"GroupWithoutMembersKey",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups]\n\"Number of Groups\"=\"1\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups\\g]\n\"Number of Members\"=\"0\"\n",
     "Groups", IDC_GROUPS_LIST, 0},
    {"GroupCountOfSevenBytes",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups]\n\"Number of Groups\"=\"1000000\"\n", "Groups",
     IDC_GROUPS_LIST, 0},
};

// Joins the editor fixture with the parameter, so that each row of kBroken runs as a test with a
// fresh fixture.
class BrokenList : public EditorRun, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenList, IsShownAsLoadedAndLeftAsStored) {
    const Broken& b = GetParam();
    tree(defaultTree() + b.tree);
    std::string before = exported();
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    // Captures a copy of the row, because the step runs later. The tab is found by its text, which
    // lets one test serve both the Users and the Groups page.
    script_.then([b](Script& s) { s.clickText(b.page); });
    script_.then([b](Script& s) {
        EXPECT_EQ(SendMessageA(s.find(b.list), CB_GETCOUNT, 0, 0), b.loaded) << b.name;
        EXPECT_TRUE(s.shows("could not be read completely")) << s.screenText();
        // With the focus on the list, Return goes to the sheet and acts as OK, so the save path
        // runs with the list incomplete.
        SetFocus(s.find(b.list));
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before) << b.name;
}

// The row's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BrokenList, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace
