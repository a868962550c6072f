// Two administrators on one hive: the editor, and another program writing
// while it is open (kelvad-reg, or SQLite directly past the journal). A save
// keeps what the other changed, asks about what both changed, and the pages
// follow the tree it saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

const char* const kHttpdKey = "'HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd'";

// The other program sets a value of HTTPd through the journal.
void theySet(const std::string& name, const std::string& text) {
    std::string out = kelvadReg(std::string("set ") + kHttpdKey + " '" + name + "' " + text);
    EXPECT_EQ(out, "") << out;
}

std::string clockNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

class Merge : public EditorRun {
protected:
    void SetUp() override {
        EditorRun::SetUp();
        tree(defaultTree());
    }
    // The hive's Port rewritten by SQLite itself: no journal names it.
    void bypassSetsPort(const char* text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 2000);
        const std::string sql = std::string("UPDATE value SET data = CAST('") + text + "' AS BLOB) WHERE name = 'Port'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }
    // Both change the port; the editor the Index File Name too; then OK.
    void bothChangeThePort() {
        script_.then([this](Script& s) {
            retype(s, IDC_HTTP_INDEX_FILE, "home.htm");
            retype(s, IDC_HTTP_PORT, "8081");
            before_ = clockNow();
            theySet("Port", "8082");
            after_ = clockNow();
            s.key(VK_RETURN);
        });
    }
    // The box's line for the port, as the journal names the other writer.
    void expectPortLine(const Script& s) {
        EXPECT_EQ(s.caption(), "Configuration Changed");
        const std::string head = "Port # To Serve From: yours 8081, kelvad-reg at ";
        EXPECT_TRUE(s.shows(head + before_ + ": 8082") || s.shows(head + after_ + ": 8082")) << s.screenText();
    }

    std::string before_, after_;
};

TEST_F(Merge, OkKeepsThePortAnotherProgramSetAndSavesTheEditorsChange) {
    script_.then([](Script& s) {
        theySet("Port", "8082");
        retype(s, IDC_HTTP_INDEX_FILE, "home.htm");
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "8082");
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "home.htm");
}

TEST_F(Merge, OkWithNothingEditedWritesNothingOverAnOutsideSet) {
    std::string history;
    script_.then([&history](Script& s) {
        theySet("Port", "8082");
        history = kelvadReg("history");
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "8082");
    EXPECT_EQ(kelvadReg("history"), history) << "the editor recorded a round";
}

// Yes saves the editor's port, No the other's; the Index File Name, which
// only the editor changed, is saved either way.
struct Answer {
    const char* name;
    const char* button;
    const char* port;
};

class BothChangeThePort : public Merge, public ::testing::WithParamInterface<Answer> {};

TEST_P(BothChangeThePort, TheBoxNamesWhoAndTheAnswerDecides) {
    bothChangeThePort();
    script_.then([this](Script& s) {
        expectPortLine(s);
        s.clickText(GetParam().button);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), GetParam().port);
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "home.htm");
}

INSTANTIATE_TEST_SUITE_P(Answers, BothChangeThePort,
                         ::testing::Values(Answer{"Yes", "Yes", "8081"}, Answer{"No", "No", "8082"}),
                         [](const ::testing::TestParamInfo<Answer>& i) { return std::string(i.param.name); });

// "Processes" is saved from the maximum's field: it follows the maximum's
// answer, and is no line of its own.
TEST_F(Merge, YesOnTheMaximumWritesProcessesWithIt) {
    script_.then([](Script& s) { nextPage(s, 2); });
    script_.then([](Script& s) {
        retype(s, IDC_PROCESSES_MAX, "30");
        theySet("Max Processes", "40");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Maximum Number of Processes: yours 30, kelvad-reg at ")) << s.screenText();
        EXPECT_TRUE(s.shows("Another program changed what you changed:")) << "one line only\n" << s.screenText();
        s.clickText("Yes");
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Max Processes"), "30");
    EXPECT_EQ(value("\\HTTPd", "Processes"), "30");
}

TEST_F(Merge, CancelWritesNothingAndLeavesTheSheetAsItWas) {
    bothChangeThePort();
    script_.then([this](Script& s) {
        expectPortLine(s);
        s.clickText("Cancel");
    });
    script_.then([this](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties");
        EXPECT_TRUE(s.shows("[HTTP]")) << s.screenText();
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "8081");
        EXPECT_EQ(s.text(IDC_HTTP_INDEX_FILE), "home.htm");
        EXPECT_EQ(GetFocus(), s.find(IDC_HTTP_PORT));
        EXPECT_TRUE(s.enabled(kApply));
        EXPECT_EQ(value("\\HTTPd", "Port"), "8082");
        EXPECT_EQ(value("\\HTTPd", "Index File Name"), "index.html");
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Discard the unsaved changes to")) << "the HTTP page is still changed\n" << s.screenText();
        s.clickText("Yes");
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "8082");
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "index.html");
}

TEST_F(Merge, AfterAnApplyThePagesShowWhatOthersChangedAndNothingIsLeftToSave) {
    script_.then([](Script& s) {
        retype(s, IDC_HTTP_INDEX_FILE, "home.htm");
        theySet("Port", "8082");
        theySet("Max Processes", "30");
        s.clickText("Apply");
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("[HTTP]")) << s.screenText();
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "8082");
        EXPECT_EQ(s.text(IDC_HTTP_INDEX_FILE), "home.htm");
        EXPECT_FALSE(s.enabled(kApply)) << "showing the tree as saved is no change of the user's";
        nextPage(s, 2);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_PROCESSES_MAX), "30") << "a page first shown after the Apply";
        s.key(VK_PRIOR, false, true);
        s.key(VK_PRIOR, false, true);
    });
    // The next save merges against the tree as saved: the other's port is
    // its base now, so this is the user's change alone, asked about by nobody.
    script_.then([](Script& s) {
        retype(s, IDC_HTTP_PORT, "9000");
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "9000");
    EXPECT_EQ(value("\\HTTPd", "Max Processes"), "30");
}

TEST_F(Merge, AWriteThatBypassesTheJournalIsMergedTheSame) {
    script_.then([this](Script& s) {
        bypassSetsPort("8082");
        retype(s, IDC_HTTP_INDEX_FILE, "home.htm");
        s.clickText("Apply");
    });
    script_.then([this](Script& s) {
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "8082") << "the page follows the tree";
        EXPECT_FALSE(s.enabled(kApply));
        bypassSetsPort("8083");
        retype(s, IDC_HTTP_PORT, "8081");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Configuration Changed");
        EXPECT_TRUE(s.shows("Port # To Serve From: yours 8081, another program: 8083")) << s.screenText();
        s.clickText("No");
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "8083");
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "home.htm");
}

// The box is up inside the round's write transaction: a writer started then
// waits for the commit, and merges into its result.
TEST_F(Merge, AWriteStartedBetweenTheMergeAndTheCommitRunsAfterIt) {
    const std::string done = dir_ + "/set.out";
    bothChangeThePort();
    script_.then([this, done](Script& s) {
        expectPortLine(s);
        const std::string cmd = std::string("(") + KELVAD_REG_BINARY + " set " + kHttpdKey +
            " 'Error Path' /srv/theirs >" + done + ".log 2>&1; echo $? >" + done + ") &";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(value("\\HTTPd", "Error Path"), "/var/lib/kelvad/errors") << "it committed inside the round";
        s.clickText("Yes");
    });
    EXPECT_EQ(runEditor(), 0);
    for (int i = 0; i < 200 && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream status(done);
    std::string code;
    std::getline(status, code);
    EXPECT_EQ(code, "0") << "kelvad-reg set failed after the commit";
    EXPECT_EQ(value("\\HTTPd", "Port"), "8081");
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "home.htm");
    EXPECT_EQ(value("\\HTTPd", "Error Path"), "/srv/theirs");
}

// Killed while the box of a merged round is up: nothing of the round is in
// the hive, what the other program wrote is, and the tree loads whole.
TEST_F(Merge, KilledDuringAMergedRoundLeavesTheOtherWholeState) {
    int status = runInChild([this] {
        bothChangeThePort();
        script_.then([](Script&) { ::raise(SIGKILL); });
        return runEditor();
    });
    EXPECT_EQ(status, -1) << "the editor was not killed";
    EXPECT_EQ(value("\\HTTPd", "Port"), "8082");
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "index.html");
    EXPECT_TRUE(loadsWithoutMessage());
}

}  // namespace
