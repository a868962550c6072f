// The mapping store, the Paths page and the path editor, through the sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"
#include "tests/support/large_tree.h"

namespace {

// Checks the directory mappings from stored text through the page and its editor to the saved
// tree. Tests append sections to a common tree, where a later value overrides an earlier one,
// queue steps on script_ and let runEditor play them. Afterwards value and exported show what OK
// on the sheet wrote. Much of it guards access rules: a user or location the editor does not know
// must be shown and kept, and a list that was read only in part must not be saved.
constexpr int LIST = IDC_PATHS_LIST, NEWPATH = IDC_PATHS_NEW, EDITPATH = IDC_PATHS_EDIT, DELETEPATH = IDC_PATHS_DELETE;
constexpr int LOCAL = IDC_PATH_EDITOR_LOCAL, HTTP = IDC_PATH_EDITOR_HTTP, LISTING = IDC_PATH_EDITOR_LISTING,
              NONE = IDC_PATH_EDITOR_NONE, CGI = IDC_PATH_EDITOR_CGI, WHO = IDC_PATH_EDITOR_WHO,
              WHERE = IDC_PATH_EDITOR_WHERE, BROWSE = IDC_PATH_EDITOR_BROWSE;

// A mapping's subkey, its values in the order a save writes them, so that a
// saved tree exports as the stored one.
std::string mapping(const char* path, const char* local, const char* listing, const char* scripting, const char* user,
                    const char* location) {
    // The path goes into the key name as it is. A forward slash is an ordinary character there and
    // only a backslash separates keys, so "/cgi-bin" is a single subkey. Appending a second
    // mapping for the same path replaces the values of the first.
    return std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\") + path + "]\n" +
        "\"Local Directory\"=\"" + local + "\"\n\"Authorized User\"=\"" + user + "\"\n" +
        "\"Allow Directory Listings\"=\"" + listing + "\"\n\"Scripting\"=\"" + scripting + "\"\n" +
        "\"Authorized Location\"=\"" + location + "\"\n";
}

// The base for most tests. The first section deletes the default mappings, so that exactly these
// three remain. /private is the odd one: its user "admins" differs in case from the group Admins,
// and its location "Near" is none that the editor offers.
std::string three() {
    return "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n\"Number of Directories\"=\"3\"\n" +
        mapping("/", "/var/www", "0", "None", "Anyone", "Anywhere") +
        mapping("/cgi-bin", "/srv/cgi", "1", "CGI", "Anyone", "Class C Subnet") +
        mapping("/private", "/srv/private", "0", "None", "admins", "Near") +
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\bob]\n\"Password\"=\"\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups]\n\"Number of Groups\"=\"1\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups\\Admins]\n\"Number of Members\"=\"0\"\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Groups\\Admins\\Members]\n";
}

// Reads the page's Path Info in a fixed order: local folder, type, listing, who, where. The stored
// values are translated on the way to the screen: listing "1" shows as Yes and "0" as No, and
// scripting "None" shows as Normal.
std::vector<std::string> values(Script& s) {
    std::vector<std::string> v;
    for (int id : {IDC_PATHS_LOCAL, IDC_PATHS_TYPE, IDC_PATHS_LISTING, IDC_PATHS_WHO, IDC_PATHS_WHERE})
        v.push_back(s.text(id));
    return v;
}

// Gives the items in the order shown, so a comparison checks sorting too. CB_GETLBTEXT is told no
// buffer size: the texts must stay within 63 characters.
std::vector<std::string> comboItems(HWND combo) {
    std::vector<std::string> out;
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char buf[64] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

using Paths = EditorRun;

// Walks through all three mappings and then deletes the last one selected. The delete clears the
// selection but not the fields, so the Edit and Delete pressed after it have nothing to act on; a
// second delete would bring the saved count from 2 to 1.
TEST_F(Paths, TheValueFieldsOfASelectedMapping) {
    tree(defaultTree() + three());
    stepTab(script_, "Paths");
    stepSelect(script_, LIST, "/cgi-bin");
    script_.then([](Script& s) {
        EXPECT_EQ(values(s), (std::vector<std::string>{"/srv/cgi", "CGI", "Yes", "Anyone", "Class C Subnet"}));
    });
    stepSelect(script_, LIST, "/");
    script_.then([](Script& s) {
        EXPECT_EQ(values(s), (std::vector<std::string>{"/var/www", "Normal", "No", "Anyone", "Anywhere"}));
    });
    stepSelect(script_, LIST, "/private");
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_PATHS_WHERE), "Anywhere") << "a location of fewer than ten characters shows as Anywhere";
    });
    stepPress(script_, DELETEPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_PATHS_LOCAL), "/srv/private") << "the values stay after the delete";
        EXPECT_EQ(SendMessageA(s.find(LIST), CB_GETCURSEL, 0, 0), CB_ERR);
    });
    stepPress(script_, EDITPATH);  // nothing selected now: nothing happens
    stepPress(script_, DELETEPATH);
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "2");
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Local Directory"), "<missing>");
    EXPECT_EQ(value("\\Directory Mappings\\/cgi-bin", "Authorized Location"), "Class C Subnet");
    EXPECT_TRUE(loadsWithoutMessage());
}

// Typing a path's beginning into the list's field, or a part of it into
// the find line, selects the mapping as a click would: Path Info follows,
// and Delete acts on it.
TEST_F(Paths, WhatFindsAMappingShowsItAndDeleteTakesIt) {
    // Follows one selection through three ways of changing it. "/c" in the field selects /cgi-bin
    // without completing the text, "RIV" in the find line matches the middle of /private ignoring
    // case, and editing the field to a text that begins no path selects nothing.
    tree(defaultTree() + three());
    stepTab(script_, "Paths");
    script_.then([](Script& s) {
        SetFocus(s.find(LIST));
        s.type("/c");
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(LIST), "/c") << "the field keeps what was typed";
        EXPECT_EQ(values(s), (std::vector<std::string>{"/srv/cgi", "CGI", "Yes", "Anyone", "Class C Subnet"}));
        s.key('F', false, true);
    });
    script_.then([](Script& s) { s.type("RIV"); });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("1 of 1")) << s.screenText();
        EXPECT_EQ(s.text(IDC_PATHS_LOCAL), "/srv/private");
        EXPECT_EQ(s.text(LIST), "/private");
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "Esc closed the find line, not the sheet";
        // Takes the last letter off "/private", which the find left in the field, so that the x
        // makes "/privatx".
        s.key(VK_BACK);
        s.type("x");  // "/privatx" begins nothing: nothing is selected
    });
    stepPress(script_, DELETEPATH);  // so nothing is deleted
    script_.then([](Script& s) {
        SetFocus(s.find(LIST));
        // Eight backspaces remove the eight characters of "/privatx"; fewer would leave a
        // beginning that no path has, and Delete would again do nothing.
        for (int i = 0; i < 8; ++i) s.key(VK_BACK);
        s.type("/cg");
    });
    stepPress(script_, DELETEPATH);
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "2");
    EXPECT_EQ(value("\\Directory Mappings\\/cgi-bin", "Local Directory"), "<missing>");
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Local Directory"), "/srv/private");
}

// First looks at the lists for a mapping whose names need care, then changes another and saves it.
// The stored user is matched ignoring case, so "admins" selects Admins with no added item. The
// location "Near" matches none and gets a marked item of its own.
TEST_F(Paths, TheEditorsListsAndWhatItSelects) {
    tree(defaultTree() + three());
    stepTab(script_, "Paths");
    stepSelect(script_, LIST, "/private");
    stepPress(script_, EDITPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "New/Edit Paths");
        EXPECT_EQ(comboItems(s.find(WHO)), (std::vector<std::string>{"Admins", "Anyone", "bob"}));
        EXPECT_EQ(s.text(WHO), "Admins") << "\"admins\" matches the group ignoring case";
        EXPECT_EQ(comboItems(s.find(WHERE)),
                  (std::vector<std::string>{"Anywhere", "Class A Subnet", "Class B Subnet", "Class C Subnet",
                                            "Class D Subnet", "Near (no such location)"}));
        EXPECT_EQ(s.text(WHERE), "Near (no such location)") << "\"Near\" is no location: shown as stored, marked";
        EXPECT_EQ(s.text(HTTP), "/private");
        EXPECT_EQ(s.text(LOCAL), "/srv/private");
        s.key(VK_ESCAPE);
    });
    stepSelect(script_, LIST, "/cgi-bin");
    stepPress(script_, EDITPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(IsDlgButtonChecked(s.active(), CGI), 1u);
        EXPECT_EQ(IsDlgButtonChecked(s.active(), NONE), 0u);
        EXPECT_EQ(IsDlgButtonChecked(s.active(), LISTING), 1u);
        // From the stored CGI and listing on to None and off. Both are checked as saved under the
        // new name.
        s.click(s.find(NONE));  // None, and the box cleared
        s.click(s.find(LISTING));
    });
    script_.then([](Script& s) {
        SetFocus(s.find(HTTP));
        // Puts the caret after the last character, so that the 2 is added to "/cgi-bin" and does
        // not replace or precede it.
        s.key(VK_END);
        s.type("2");  // renamed to /cgi-bin2
        s.key(VK_RETURN);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // A rename must remove the old subkey, or the old address would still be stored beside the new
    // one.
    EXPECT_EQ(value("\\Directory Mappings\\/cgi-bin", "Scripting"), "<missing>") << "no subkey under the old path";
    EXPECT_EQ(value("\\Directory Mappings\\/cgi-bin2", "Scripting"), "None");
    EXPECT_EQ(value("\\Directory Mappings\\/cgi-bin2", "Allow Directory Listings"), "0");
}

// One row is what is typed in the two path fields and the message it must bring. `name` ends up in
// the test's name and so must be unique and free of blanks and punctuation.
struct Refusal {
    const char* name;
    const char* local;
    const char* http;
    const char* caption;  // "" when the path is accepted
    const char* text;
};

// The rows also fix the order of the checks and what they compare. With both fields empty the
// local path is asked for first. A blank before the slash is not trimmed away. /CGI-BIN meets the
// stored /cgi-bin, so duplicates ignore case, and "/" is refused here only because three() maps it
// already.
const Refusal kRefusals[] = {
    {"BothEmpty", "", "", "Missing Data", "Please enter a local path to be served."},
    {"HttpEmpty", "/srv", "", "Missing Data", "Please enter an HTTP path."},
    {"NoSlash", "/srv", "docs", "Incorrect Format", "HTTP paths must begin with a forward slash (/)"},
    {"BlankBeforeSlash", "/srv", " /docs", "Incorrect Format", "HTTP paths must begin with a forward slash (/)"},
    {"Duplicate", "/srv", "/CGI-BIN", "Duplicate Path", "This HTTP path is already mapped."},
    {"Backslash", "/srv", "/a\\b", "Incorrect Format", "HTTP paths cannot contain a backslash (\\)."},
    {"SlashAlone", "/srv", "/", "Duplicate Path", "This HTTP path is already mapped."},
};

class PathRefusals : public EditorRun, public ::testing::WithParamInterface<Refusal> {};

// Each row needs three steps: fill in and press Enter, answer the message, then find the editor
// still open with the text unchanged. Escape gives the new mapping up, so the export at the end
// must equal the one taken before.
TEST_P(PathRefusals, AreSaidAndTheEditorStays) {
    const Refusal& r = GetParam();
    tree(defaultTree() + three());
    std::string before = exported();
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    // Copies the row, since the step runs later; the pointers in it lead to string literals and
    // stay valid.
    script_.then([r](Script& s) {
        SetDlgItemTextA(s.active(), LOCAL, r.local);
        SetDlgItemTextA(s.active(), HTTP, r.http);
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    script_.then([r](Script& s) {
        EXPECT_EQ(s.caption(), r.caption);
        EXPECT_TRUE(s.shows(r.text)) << s.screenText();
        s.key(VK_RETURN);
    });
    script_.then([r](Script& s) {
        EXPECT_EQ(s.caption(), "New/Edit Paths") << "the editor stays open";
        EXPECT_EQ(s.text(HTTP), r.http) << "with everything as typed";
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

// The generator replaces the index at the end of the test's name by the row's name, as in
// Editor/PathRefusals.AreSaidAndTheEditorStays/NoSlash.
INSTANTIATE_TEST_SUITE_P(Editor, PathRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// The typed path is a slash and 59 letters, 60 characters in all, of which 49 are kept: the slash
// and 48 letters. The count starts as "01" and, as the list has changed, is written afresh as "2".
TEST_F(Paths, ANewPathIsCutTo49AndTheCountKeepsItsTextUntilAChange) {
    tree(defaultTree() +
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
         "\"Number of Directories\"=\"01\"\n");
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), LOCAL, "/srv/long");
        SetDlgItemTextA(s.active(), HTTP, ("/" + std::string(59, 'x')).c_str());
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    std::string cut = "/" + std::string(48, 'x');
    EXPECT_EQ(value("\\Directory Mappings\\" + cut, "Local Directory"), "/srv/long");
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "2");
    EXPECT_TRUE(loadsWithoutMessage()) << "a path of 49 characters loads again";
}

// The other half of the rule on counts: "03" is read as 3 and matches the three mappings, and
// since nothing is changed the save keeps its text and does not shorten it to "3".
TEST_F(Paths, ACountOf03IsWrittenBackUnchanged) {
    tree(defaultTree() +
         "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
         "\"Number of Directories\"=\"03\"\n" +
         mapping("/a", "/a", "0", "None", "Anyone", "Anywhere") +
         mapping("/b", "/b", "0", "None", "Anyone", "Anywhere") +
         mapping("/c", "/c", "0", "None", "Anyone", "Anywhere"));
    stepTab(script_, "Paths");
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "03");
}

// Opens the browser twice from the same editor, first to cancel and then to choose. The second
// result would not show whether Escape had already altered the field, so "/kept" is checked in
// between.
TEST_F(Paths, TheFolderBrowserFillsTheLocalPathAndCancelledLeavesIt) {
    tree(defaultTree() + three());
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), LOCAL, "/kept");
        SetFocus(s.find(BROWSE));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Browse for Folder");
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(LOCAL), "/kept") << "a cancelled browser leaves the field";
        SetFocus(s.find(BROWSE));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        // Relies on the browser giving its folder list the focus when it opens.
        HWND list = GetFocus();
        // Selects the first item that begins with "tmp", searching from the top.
        SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tmp"));
        s.clickText("OK");
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(LOCAL), "/tmp");
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
}

// The typed path ends in a slash, which the browser drops: its path line shows "/tmp", and OK
// without choosing anything brings that form back into the field.
TEST_F(Paths, TheFolderBrowserOpensAtTheFolderTyped) {
    tree(defaultTree() + three());
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), LOCAL, "/tmp/");
        SetFocus(s.find(BROWSE));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(101), "/tmp") << "the browser's path line\n" << s.screenText();
        s.clickText("OK");
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(LOCAL), "/tmp");
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
}

// `tree` is placed right after a Directory Mappings section header, so it has to begin with values
// of that key and can open other sections only after them. `loaded` is the number of mappings the
// page still shows.
struct Broken {
    const char* name;
    const char* tree;
    int loaded;
};

// A count of 100000 has one digit more than the loader takes, so nothing is read. Four counted
// with three stored gives the three. /private, last of the three, loses its Scripting value by
// "=-" and fails, which leaves the two before it.
const Broken kBroken[] = {
    {"CountOfSixBytes", "\"Number of Directories\"=\"100000\"\n", 0},
    {"MoreCountedThanStored", "\"Number of Directories\"=\"4\"\n", 3},
    {"ScriptingMissing",
     "\"Number of Directories\"=\"3\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/private]\n"
     "\"Scripting\"=-\n",
     2},
};

class BrokenPaths : public EditorRun, public ::testing::WithParamInterface<Broken> {};

// The message comes at the start and must be answered before the page can be opened. The page then
// shows the partial list with its three buttons off, and OK must leave the tree byte for byte as
// it was: saving the partial list would delete the mappings that were not read.
TEST_P(BrokenPaths, AreShownAsLoadedAndLeftAsStored) {
    const Broken& b = GetParam();
    tree(defaultTree() + three() + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n" + b.tree);
    std::string before = exported();
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, "Paths");
    script_.then([b](Script& s) {
        // `loaded` came along in the copy of the row that the step captured.
        EXPECT_EQ(SendMessageA(s.find(LIST), CB_GETCOUNT, 0, 0), b.loaded) << b.name;
        EXPECT_TRUE(s.shows("could not be read completely")) << s.screenText();
        for (int id : {NEWPATH, EDITPATH, DELETEPATH}) EXPECT_FALSE(s.enabled(id)) << id;
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(exported(), before);
}

INSTANTIATE_TEST_SUITE_P(Store, BrokenPaths, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

using PathsAlone = EditorRun;

// Starts from an empty list, so "/" has nothing to collide with and is accepted, unlike in the
// refusals above. The user and location are not touched in the editor, so the saved "Anyone" and
// "Anywhere" are what a new mapping gets by itself.
TEST_F(PathsAlone, ASlashAloneIsAPath) {
    tree(defaultTree() +
         "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n"
         "\"Number of Directories\"=\"0\"\n");
    script_.then([](Script& s) { s.clickText("Paths"); });
    script_.then([](Script& s) {
        SetFocus(s.find(NEWPATH));
        s.key(VK_RETURN);  // New Path...
    });
    script_.then([](Script& s) {
        SetDlgItemTextA(s.active(), LOCAL, "/var/www");
        SetDlgItemTextA(s.active(), HTTP, "/");
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "accepted: the editor closed";
        SetFocus(s.find(LIST));
        // Enter in the list's field acts as OK on the sheet, which saves and ends the run.
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings\\/", "Authorized User"), "Anyone");
    EXPECT_EQ(value("\\Directory Mappings\\/", "Authorized Location"), "Anywhere");
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "1");
}

}  // namespace

namespace {

using PathsWho = EditorRun;

// The group is deleted on its own page first, in the same run and before any save, so the editor
// has to build its list from the groups as they stand in the sheet. The stored "gone" is neither a
// user nor a group: it is added to the list with its mark, and the mark must not reach the saved
// value.
TEST_F(PathsWho, ADeletedGroupIsNotOfferedAndAStaleUserIsShownAsStored) {
    tree(defaultTree() + three() +
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/private]\n"
         "\"Authorized User\"=\"gone\"\n");
    script_.then([](Script& s) { s.clickText("Groups"); });
    script_.then([](Script& s) {
        HWND list = s.find(IDC_GROUPS_LIST);
        SendMessageA(list, CB_SETCURSEL, 0, 0);  // Admins, the only group
        SetFocus(s.find(IDC_GROUPS_DELETE));
        s.key(VK_RETURN);  // Delete Group
    });
    script_.then([](Script& s) { s.clickText("Paths"); });
    stepSelect(script_, LIST, "/private");
    stepPress(script_, EDITPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(comboItems(s.find(WHO)), (std::vector<std::string>{"Anyone", "bob", "gone (no such user or group)"}))
            << "no deleted group";
        EXPECT_EQ(s.text(WHO), "gone (no such user or group)") << "a user that is gone is shown as stored";
        s.key(VK_ESCAPE);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Authorized User"), "gone") << "mappings keep the name";
}

}  // namespace

namespace {

using PathsFull = EditorRun;

// The loader reads "Number of Directories" with five digits: a 100,000th
// mapping would make the whole list unreadable at the next start.
TEST_F(PathsFull, ListOf99999RefusesANewMappingAndStaysReadable) {
    // The tree comes from writeLargeTree in place of tree(). It holds as many mappings as five
    // digits can count.
    TreeSize size;
    size.mappings = 99999;
    ASSERT_TRUE(writeLargeTree(size));
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "List Full");
        EXPECT_TRUE(s.shows("the server reads at most 99999 directory")) << s.screenText();
        s.key(VK_RETURN);
    });
    // The step before answered the message; were the editor to open after it, its caption would be
    // found here instead of the sheet's.
    script_.then([](Script& s) { EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "no editor opened"; });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings", "Number of Directories"), "99999");
    EXPECT_TRUE(loadsWithoutMessage());
}

}  // namespace

namespace {

// A stored "Authorized User" or "Authorized Location" that no item equals
// (letter case ignored) is shown as it is, marked, and OK keeps it: the
// editor never changes who may reach a directory by itself.
struct StoredWho {
    // The stored pair goes in and the remaining fields are what each place must show for it.
    // `info` and `who` can differ: Path Info shows a known user as stored, "ALICE", while the
    // editor shows its list item, "alice".
    const char* user;
    const char* location;
    const char* info;  // what Path Info shows beside "User/Group:"
    const char* who;   // what the editor's list shows
    const char* where;
    // Differs from `user` when an item matches in another case, because OK stores the item's own
    // text. The location has no such field, as it must be saved exactly as it was.
    const char* savedUser;  // after OK in the editor
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// StoredWho; without it a failing case is printed as raw bytes.
void PrintTo(const StoredWho& c, std::ostream* os) { *os << c.user << " / " << c.location; }

class PathsStored : public EditorRun, public ::testing::WithParamInterface<StoredWho> {};

// The second mapping for /private overrides its user and location from three(), and alice is added
// as a second user with the count raised to match. OK is pressed in the editor without choosing
// anything, so whatever changes in the saved pair was changed by the editor itself.
TEST_P(PathsStored, AreShownAsTheyAreAndKeptByOk) {
    const StoredWho c = GetParam();
    tree(defaultTree() + three() + mapping("/private", "/srv/private", "0", "None", c.user, c.location) +
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\alice]\n\"Password\"=\"\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"2\"\n");
    stepTab(script_, "Paths");
    stepSelect(script_, LIST, "/private");
    script_.then([c](Script& s) { EXPECT_EQ(s.text(IDC_PATHS_WHO), c.info); });
    stepPress(script_, EDITPATH);
    script_.then([c](Script& s) {
        EXPECT_EQ(s.text(WHO), c.who);
        EXPECT_EQ(s.text(WHERE), c.where);
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);  // OK, nothing chosen
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Authorized User"), c.savedUser);
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Authorized Location"), c.location);
}

// An exact match is required, so "al" does not become alice, while ALICE does. Empty texts are
// shown as "(empty)" with the mark and are saved as empty again, so neither the label nor the mark
// is ever stored.
INSTANTIATE_TEST_SUITE_P(
    Names, PathsStored,
    ::testing::Values(StoredWho{"ghost", "short", "ghost (no such user or group)", "ghost (no such user or group)",
                                "short (no such location)", "ghost"},
                      // "al" only begins "alice": no item is it.
                      StoredWho{"al", "Class B Subnet", "al (no such user or group)", "al (no such user or group)",
                                "Class B Subnet", "al"},
                      StoredWho{"ALICE", "Anywhere", "ALICE", "alice", "Anywhere", "alice"},
                      StoredWho{"", "", "(empty) (no such user or group)", "(empty) (no such user or group)",
                                "(empty) (no such location)", ""}));

using PathsAnyone = EditorRun;

// "Anyone" comes after a user of that name, as it was added after the users,
// and is what a new mapping stores; a stored "anyone" is that user's.
TEST_F(PathsAnyone, FollowsTheUsersOfItsNameAndIsChosenForANewMapping) {
    // Adds a user ANYONE beside bob and a mapping /x for "anyone", with both counts raised to
    // match. The list then has two items that are equal when case is ignored.
    tree(defaultTree() + three() + mapping("/x", "/srv/x", "0", "None", "anyone", "Anywhere") +
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings]\n\"Number of Directories\"=\"4\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\ANYONE]\n\"Password\"=\"\"\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"2\"\n");
    stepTab(script_, "Paths");
    stepPress(script_, NEWPATH);
    script_.then([](Script& s) {
        EXPECT_EQ(comboItems(s.find(WHO)), (std::vector<std::string>{"Admins", "ANYONE", "Anyone", "bob"}));
        // The index tells the two apart: Admins is 0, the user ANYONE 1 and the general Anyone 2.
        EXPECT_EQ(SendMessageA(s.find(WHO), CB_GETCURSEL, 0, 0), 2);
        SetDlgItemTextA(s.active(), LOCAL, "/srv/new");
        SetDlgItemTextA(s.active(), HTTP, "/new");
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    stepSelect(script_, LIST, "/x");
    stepPress(script_, EDITPATH);
    script_.then([](Script& s) {
        // The stored "anyone" is looked up ignoring case and the first match is the user at index
        // 1. OK therefore saves "ANYONE", while the new mapping saves "Anyone".
        EXPECT_EQ(s.text(WHO), "ANYONE");
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings\\/new", "Authorized User"), "Anyone");
    EXPECT_EQ(value("\\Directory Mappings\\/x", "Authorized User"), "ANYONE");
}

using PathsChoose = EditorRun;

// The marked name is an item like the others: choosing another stores it.
TEST_F(PathsChoose, AnotherItemChosenOverAStoredNameIsStored) {
    // Both stored names are unknown, so each list starts on its marked item. After another item is
    // chosen in each, OK must store the choice and not fall back on the old name.
    tree(defaultTree() + three() + mapping("/private", "/srv/private", "0", "None", "ghost", "short"));
    stepTab(script_, "Paths");
    stepSelect(script_, LIST, "/private");
    stepPress(script_, EDITPATH);
    script_.then([](Script& s) {
        SendMessageA(s.find(WHO), CB_SETCURSEL,
                     static_cast<WPARAM>(SendMessageA(s.find(WHO), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>("bob"))),
                     0);
        // Index 0 is Anywhere, as the list is sorted and the marked "short" comes after it.
        SendMessageA(s.find(WHERE), CB_SETCURSEL, 0, 0);  // Anywhere
        SetFocus(s.find(LOCAL));
        s.key(VK_RETURN);
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Authorized User"), "bob");
    EXPECT_EQ(value("\\Directory Mappings\\/private", "Authorized Location"), "Anywhere");
}

}  // namespace
