// The "Pending Changes" dialog and the history it opens, fed lines directly
// and through the sheet's review (Ctrl+R, F2) on a hive of a few lines.

#include "review/review_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

constexpr int kF5 = VK_F1 + 4;

using ReviewDialog = EditorRun;

// The history lists the round an import made; Esc there goes back to the
// review, and Esc again closes it.
TEST_F(ReviewDialog, HistoryFromTheReviewAndBack) {
    tree("[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n\"Port\"=\"80\"\n");
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        EXPECT_TRUE(s.shows("No changes.")) << s.screenText();
        s.key(kF5);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Saved Changes");
        EXPECT_TRUE(s.shows("kelvad-reg import")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        s.clickText("History");
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Saved Changes");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        s.key(VK_ESCAPE);
    });
    showReviewLines(nullptr, {"No changes."});
    EXPECT_EQ(script_.stepsLeft(), 0u);
}

TEST_F(ReviewDialog, AHiveWithoutRoundsSaysSo) {
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("No rounds recorded.")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    showHistory(nullptr);
    EXPECT_EQ(script_.stepsLeft(), 0u);
}

// A million lines are shown in place, not added one by one.
TEST_F(ReviewDialog, AMillionLinesScrollToTheLast) {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000000; ++i) lines.push_back("  Users: user" + std::to_string(i) + " added");
    script_.then([](Script& s) { s.key(VK_END, false, true); });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Users: user999999 added")) << s.screenText();
        s.key(VK_RETURN);
    });
    showReviewLines(nullptr, lines);
    EXPECT_EQ(script_.stepsLeft(), 0u);
}

}  // namespace
