// The review on the editor's sheet: Ctrl+R or F2 shows what an Apply would
// write, worded as the pages show it, with the warnings, and writes nothing.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

constexpr int kF2 = VK_F1 + 1;
constexpr int kF5 = VK_F1 + 4;

class SheetReview : public EditorRun {
protected:
    // The default tree, its one mapping's folder one that exists here, so
    // that only what a case makes is warned of.
    void SetUp() override {
        EditorRun::SetUp();
        tree(defaultTree() + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/]\n" +
             "\"Local Directory\"=\"" + dir_ + "\"\n");
    }
};

void reviewShows(Script& s, const std::string& line) {
    EXPECT_EQ(s.caption(), "Pending Changes");
    EXPECT_TRUE(s.shows(line)) << s.screenText();
}

TEST_F(SheetReview, AnEditedPortIsShownAndNothingWritten) {
    const std::string before = exportTree();
    script_.then([](Script& s) { retype(s, IDC_HTTP_PORT, "8080"); });
    script_.then([](Script& s) { s.key('R', false, true); });
    script_.then([](Script& s) {
        reviewShows(s, "Port # To Serve From: 80 \u2192 8080");
        EXPECT_FALSE(s.shows("Warning")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([&](Script& s) {
        EXPECT_NE(s.caption(), "Pending Changes");
        EXPECT_EQ(exportTree(), before) << "the review wrote nothing";
        EXPECT_TRUE(s.enabled(kApply)) << "the edit is still to be applied";
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "8080");
}

TEST_F(SheetReview, AnAddedUserOnF2) {
    stepTab(script_, "Users");
    stepPress(script_, IDC_USERS_NEW);
    script_.then([](Script& s) {
        s.type("alice");
        s.key(VK_TAB);
        s.type("secret");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) { s.key(kF2); });
    script_.then([](Script& s) {
        reviewShows(s, "Users: alice added");
        EXPECT_FALSE(s.shows("Number of Users")) << "the count follows the user added";
        EXPECT_FALSE(s.shows("secret")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    stepOk(script_, IDC_USERS_LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\alice", "Password"), "secret");
}

TEST_F(SheetReview, NothingEditedSaysNoChanges) {
    script_.then([](Script& s) { s.key(kF2); });
    script_.then([](Script& s) {
        reviewShows(s, "No changes.");
        EXPECT_FALSE(s.shows("Warning")) << s.screenText();
        EXPECT_FALSE(s.shows("Changed by others")) << "the import came before the sheet\n" << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

// A mapping stored in another order than the page writes its values: the
// save moves them, which is no change to review.
TEST_F(SheetReview, ValuesASaveOnlyMovesAreNoChange) {
    tree(
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/]\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/]\n"
        "\"Authorized Location\"=\"Anywhere\"\n\"Scripting\"=\"None\"\n\"Allow Directory Listings\"=\"0\"\n"
        "\"Authorized User\"=\"Anyone\"\n\"Local Directory\"=\"" +
        dir_ + "\"\n");
    stepTab(script_, "Paths");
    script_.then([](Script& s) { s.key(kF2); });
    script_.then([](Script& s) {
        reviewShows(s, "No changes.");
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

TEST_F(SheetReview, WarningsUnderTheirPages) {
    tree(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Directory Mappings\\/]\n"
        "\"Local Directory\"=\"/no/such/folder\"\n");
    script_.then([](Script& s) { retype(s, IDC_HTTP_PORT, "70000"); });
    script_.then([](Script& s) { s.key(kF2); });
    script_.then([](Script& s) {
        reviewShows(s, "Warning: the port 70000 is not one from 1 to 65535");
        reviewShows(s, "Warning: /: the local path /no/such/folder does not exist on");
        EXPECT_LT(s.screenText().find("Warning: the port"), s.screenText().find("Paths")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    script_.then([](Script& s) { s.clickText("Yes"); });  // discard the port typed
    EXPECT_EQ(runEditor(), 0);
}

// The import that made the tree is a round of the hive's journal.
TEST_F(SheetReview, TheHistoryListsTheImport) {
    script_.then([](Script& s) { s.key(kF2); });
    script_.then([](Script& s) { s.key(kF5); });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Saved Changes");
        EXPECT_TRUE(s.shows("kelvad-reg import")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

// A round of the editor is in the history as kelvad-reg shows it, and its
// undo gives back the tree it changed.
TEST_F(SheetReview, AnEditorRoundIsInTheHistoryAndUndoneByTheTool) {
    const std::string before = exportTree();
    script_.then([](Script& s) { retype(s, IDC_HTTP_PORT, "8080"); });
    stepTab(script_, "Users");
    stepPress(script_, IDC_USERS_NEW);
    script_.then([](Script& s) {
        s.type("alice");
        s.key(VK_TAB);
        s.type("secret");
        s.key(VK_RETURN);
    });
    stepOk(script_, IDC_USERS_LIST);
    EXPECT_EQ(runEditor(), 0);
    const std::string listed = kelvadReg("history");
    const std::string newest = listed.substr(0, listed.find('\n'));
    EXPECT_NE(newest.find("HTTPd\\Port 80 \u2192 8080"), std::string::npos) << listed;
    EXPECT_NE(newest.find("Users: 1 added"), std::string::npos) << listed;
    const std::string round = kelvadReg("history " + newest.substr(0, newest.find(' ')));
    EXPECT_NE(round.find("\"Password\": ********"), std::string::npos) << round;
    EXPECT_EQ(round.find("secret"), std::string::npos) << round;
    EXPECT_EQ(kelvadReg("undo").rfind("undid round ", 0), 0u);
    EXPECT_EQ(exportTree(), before);
}

// Another program's rounds after the tree the pages hold are listed after
// the pending changes, newest first; after an Apply only those since it.
TEST_F(SheetReview, OthersRoundsFollowThePendingChangesSinceTheOpeningThenSinceTheSave) {
    auto othersSet = [](const char* name, const char* data) {
        kelvadReg(std::string("set 'SOFTWARE\\MELDRIX\\Kelvad\\HTTPd' '") + name + "' " + data);
    };
    script_.then([&](Script& s) {
        othersSet("Port", "8082");
        othersSet("Index File Name", "start.html");
        retype(s, IDC_HTTP_ERROR_PATH, "/errors");
        s.key(kF2);
    });
    script_.then([](Script& s) {
        reviewShows(s, "Changed by others since you opened the sheet");
        const std::string text = s.screenText();
        const size_t pending = text.find("/errors"), section = text.find("Changed by others");
        const size_t index = text.find("'Index File Name' start.html"), port = text.find("Port 8082");
        EXPECT_LT(pending, section) << text;
        EXPECT_LT(section, index) << text;
        EXPECT_LT(index, port) << "newest first\n" << text;
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.click(s.find(kApply)); });
    script_.then([&](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << s.screenText();
        othersSet("Port", "8083");
        s.key(kF2);
    });
    script_.then([](Script& s) {
        reviewShows(s, "Changed by others since your last save");
        EXPECT_TRUE(s.shows("Port 8083")) << s.screenText();
        // The rounds before the save are not listed: it merged them (the
        // newer one shows what the save kept of theirs, 8082, as its old port).
        EXPECT_FALSE(s.shows("start.html")) << "the save merged that round\n" << s.screenText();
        EXPECT_TRUE(s.shows("HTTPd\\Port 8082 \u2192")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

}  // namespace
