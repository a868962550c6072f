// history and undo run in the test's own process, where the journal's
// bounds can be made small enough to cut a round.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/temp_hive.h"
#include "tools/kelvad-reg/commands.h"

namespace {

class UndoInProcess : public TempHive {
protected:
    // The tests change the journal through free functions, so the settings would outlast them in
    // this process. Restoring them here also covers a test that a failed ASSERT has ended early.
    void TearDown() override {
        platform::registry::setJournalBounds(1000, size_t(64) << 20);
        platform::registry::setJournalRecording(true);
        TempHive::TearDown();
    }

    int importFile(const std::string& text) {
        const std::string file = dir_ + "/in.reg";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before runImport opens the file.
        std::ofstream(file, std::ios::binary) << text;
        return kelvad_reg::runImport(file);
    }
};

TEST_F(UndoInProcess, ARoundRecordedOnlyInPartIsNotUndone) {
    // 100 values of 1,000 bytes do not fit in a journal of 20,000 bytes.
    platform::registry::setJournalBounds(1000, 20'000);
    std::string big = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big]\n";
    for (int i = 0; i < 100; ++i) big += "\"v" + std::to_string(i) + "\"=\"" + std::string(1000, 'x') + "\"\n";
    // The import itself must succeed: a journal too small for the round costs the undo, not the
    // change.
    ASSERT_EQ(importFile(big), 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(kelvad_reg::runHistory(std::nullopt, false, false), 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("[cut: undo is not possible for this round]"), std::string::npos) << listed;

    // The round is named once by its number and once by leaving the number out, which takes the
    // latest. Both mean round 1 here and must be refused with the same message.
    for (const auto& id : {std::optional<std::string>("1"), std::optional<std::string>()}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(kelvad_reg::runUndo(id, true), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "kelvad-reg: round 1 was recorded only in part: undo is not possible for this round\n");
    }
    // A refused undo records no round of its own, so the latest is still the import.
    int64_t latest = 0;
    ASSERT_EQ(platform::registry::latestRound(latest), ERROR_SUCCESS);
    EXPECT_EQ(latest, 1);
}

TEST_F(UndoInProcess, AnEmptyJournalListsNothing) {
    // With recording off the import works but leaves no round. An empty history is then a success
    // with no output, while an undo with nothing to take back returns 1.
    platform::registry::setJournalRecording(false);
    ASSERT_EQ(importFile("REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(kelvad_reg::runHistory(std::nullopt, false, true), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(kelvad_reg::runUndo(std::nullopt, false), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kelvad-reg: nothing to undo: the journal holds no rounds\n");
}

}  // namespace
