// What the sheet counts as a pending change on the editor's pages: an entry
// added, edited or deleted on a list page marks it changed as a typed field
// does; Cancel then asks, naming the pages, and keeps everything on No.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

bool listed(Script& s, int list, const char* name) {
    return SendMessageA(s.find(list), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) !=
        CB_ERR;
}

using PendingChanges = EditorRun;

TEST_F(PendingChanges, ListPagesAreChangedByANewEntryAndADeleteAndTheQuestionNamesThem) {
    tree(defaultTree());
    stepTab(script_, "Users");
    script_.then([](Script& s) { EXPECT_FALSE(s.enabled(kApply)) << "showing a list is no change"; });
    stepPress(script_, IDC_USERS_NEW);
    script_.then([](Script& s) {
        s.type("dave");
        s.key(VK_RETURN);
    });
    script_.then([](Script& s) { EXPECT_TRUE(s.enabled(kApply)) << "a new user"; });
    stepTab(script_, "MIME");
    stepSelect(script_, IDC_MIME_LIST, "htm");
    stepPress(script_, IDC_MIME_DELETE);
    script_.then([](Script& s) {
        EXPECT_FALSE(listed(s, IDC_MIME_LIST, "htm"));
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Pending Changes");
        EXPECT_TRUE(s.shows("Discard the unsaved changes to Users and MIME?")) << s.screenText();
        s.clickText("No");
    });
    script_.then([](Script& s) {
        EXPECT_FALSE(listed(s, IDC_MIME_LIST, "htm")) << "the delete is still there";
        s.clickText("Apply");
    });
    script_.then([](Script& s) {
        EXPECT_FALSE(s.enabled(kApply));
        s.key(VK_ESCAPE);  // all of it saved: Cancel closes at once
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\dave", "Password"), "");
    EXPECT_EQ(value("\\MIME\\htm", "MIME Description"), "<missing>");
}

TEST_F(PendingChanges, AnEntryEditedMarksItsPage) {
    tree(defaultTree());
    stepTab(script_, "MIME");
    stepSelect(script_, IDC_MIME_LIST, "htm");
    stepPress(script_, IDC_MIME_EDIT);
    script_.then([](Script& s) { s.key(VK_RETURN); });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.enabled(kApply)) << "the editor's OK";
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Discard the unsaved changes to MIME?")) << s.screenText();
        s.clickText("Yes");
    });
    EXPECT_EQ(runEditor(), 0);
}

}  // namespace
