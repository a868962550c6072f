// A review of what an Apply would write (PSM_QUERYCHANGES) on the editor's
// own pages: it hands the changes of the edits made, writes none of them,
// and leaves every page as it was, so that what OK then saves is what it
// would have saved without the review.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

struct Review {
    LRESULT answer = -1;
    std::vector<std::string> changes;  // "kind key\name old -> new"
};

BOOL CALLBACK collect(LPCREGCHANGEA c, LPVOID context) {
    auto bytes = [](const BYTE* p, DWORD n) { return p ? std::string(reinterpret_cast<const char*>(p), n) : ""; };
    static_cast<Review*>(context)->changes.push_back(
        std::to_string(c->dwKind) + " " + c->lpKey + "\\" + (c->lpName ? c->lpName : "") + " " +
        bytes(c->lpOldData, c->cbOldData) + " -> " + bytes(c->lpNewData, c->cbNewData));
    return TRUE;
}

// The review, asked of the sheet as its review dialog asks it.
Review review(Script& s) {
    Review r;
    r.answer =
        SendMessageA(s.active(), PSM_QUERYCHANGES, reinterpret_cast<WPARAM>(collect), reinterpret_cast<LPARAM>(&r));
    return r;
}

using ReviewRound = EditorRun;

TEST_F(ReviewRound, HandsTheEditedSettingAndWritesNothing) {
    tree(defaultTree());
    const std::string before = exportTree();
    script_.then([](Script& s) { retype(s, IDC_HTTP_PORT, "81"); });
    script_.then([&](Script& s) {
        for (int i = 0; i < 2; ++i) {
            Review r = review(s);
            EXPECT_EQ(r.answer, TRUE);
            EXPECT_EQ(r.changes, std::vector<std::string>{"5 SOFTWARE\\MELDRIX\\Kelvad\\HTTPd\\Port 80 -> 81"})
                << "review " << i;
            EXPECT_EQ(exportTree(), before);
        }
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "81");
        s.key(VK_RETURN);
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Port"), "81");
}

// alice is in the staff group, whose page is never shown: the Users page
// saves the groups with its own list, and a review must leave them to be
// saved.
TEST_F(ReviewRound, LeavesTheListsAnotherPageChangedToBeSaved) {
    tree(defaultTree() + R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="a"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups]
"Number of Groups"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\alice]
)");
    stepTab(script_, "Users");
    stepSelect(script_, IDC_USERS_LIST, "alice");
    stepPress(script_, IDC_USERS_DELETE);
    script_.then([](Script& s) { s.clickText("Yes"); });
    script_.then([this](Script& s) {
        EXPECT_EQ(review(s).answer, TRUE);
        EXPECT_EQ(value("\\Groups\\staff", "Number of Members"), "1") << "nothing written";
    });
    stepOk(script_, IDC_USERS_LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\Users\\alice", "Password"), "<missing>");
    EXPECT_EQ(value("\\Groups\\staff", "Number of Members"), "0") << "the groups were still saved on OK";
}

// The load stops at the port, so the index file name is never read: a
// review of it typed must not make it the user's, or OK would write it
// though it was typed back as shown.
TEST_F(ReviewRound, LeavesASettingNeverReadUnread) {
    tree(defaultTree() + "\n" + kHttpd + "\"Port\"=\"123456\"\n");
    script_.then(closeRegistryError);
    script_.then([](Script& s) { retype(s, IDC_HTTP_INDEX_FILE, "typed.html"); });
    script_.then([](Script& s) {
        EXPECT_EQ(review(s).answer, TRUE);
        retype(s, IDC_HTTP_INDEX_FILE, "");
    });
    script_.then([](Script& s) { s.key(VK_RETURN); });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\HTTPd", "Index File Name"), "index.html");
}

}  // namespace
