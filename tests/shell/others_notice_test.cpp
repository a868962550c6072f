// The hint line while another program commits to the hive the editor has
// open: it names the program and the time, until this editor's save passes
// that round; the editor's own saves are no one else's.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/ui/journal_watch.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

const std::regex kNotice("Changed by kelvad-reg at \\d\\d:\\d\\d \u2014 Ctrl\\+R to review\\s*$");

class OthersNotice : public EditorRun {
protected:
    // The journal read at every wait, so that no case waits two seconds.
    void SetUp() override {
        EditorRun::SetUp();
        was_ = platform::ui::setWatchInterval(0);
        tree(defaultTree());
    }
    void TearDown() override {
        platform::ui::setWatchInterval(was_);
        EditorRun::TearDown();
    }
    int was_ = 0;
};

const std::string& hintLine(const Script& s) { return s.screen().back(); }
bool noticeShown(const Script& s) { return std::regex_search(hintLine(s), kNotice); }

// Another program sets the port, and the editor waits once more: an input
// that changes nothing (the terminal's size, as it was).
void othersSetThePort(Script& s, const char* port) {
    kelvadReg(std::string("set 'SOFTWARE\\MELDRIX\\Kelvad\\HTTPd' Port ") + port);
    s.resize(s.width(), s.height());
}

TEST_F(OthersNotice, AnOutsideSetIsNamedUntilThisEditorsApplyAndALaterOneAgain) {
    std::string before;
    script_.then([&](Script& s) {
        before = hintLine(s);
        othersSetThePort(s, "8082");
    });
    script_.then([&](Script& s) {
        EXPECT_TRUE(noticeShown(s)) << s.screenText();
        EXPECT_EQ(hintLine(s).substr(0, 20), before.substr(0, 20)) << "the keys stay where they were";
        retype(s, IDC_HTTP_INDEX_FILE, "start.html");
        s.click(s.find(kApply));
    });
    script_.then([&](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << "the Apply went through\n" << s.screenText();
        EXPECT_EQ(hintLine(s), before) << "the save passed their round";
        othersSetThePort(s, "8083");
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(noticeShown(s)) << s.screenText();
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), 0);
}

TEST_F(OthersNotice, NoNoticeWithoutAnOutsideChangeBeforeOrAfterAnApply) {
    std::string before;
    script_.then([&](Script& s) {
        before = hintLine(s);
        EXPECT_EQ(before.find("Changed by"), std::string::npos) << "the import before the start is known";
        retype(s, IDC_HTTP_INDEX_FILE, "start.html");
        s.click(s.find(kApply));
    });
    script_.then([&](Script& s) {
        EXPECT_FALSE(s.enabled(kApply)) << s.screenText();
        EXPECT_EQ(hintLine(s), before) << "this editor's own round is no one else's";
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), 0);
}

// The time is the round's, in this machine's zone; the program is the
// command's first word.
TEST(OthersNoticeText, NamesTheProgramAndTheLocalTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    const REGROUNDA round{7, 1798977780000, "alice", "kelvad-reg import \"a b.reg\"", "", 0, FALSE, FALSE};
    EXPECT_EQ(platform::ui::noticeFor(round), "Changed by kelvad-reg at 12:03 \u2014 Ctrl+R to review");
}

}  // namespace
