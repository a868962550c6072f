// The four list pages as a user meets them: an editor opened with New takes
// what is typed at once, and a delete leaves no gone name in the list's field.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

struct Page {
    const char* tab;
    int list, add, remove;
    int field;         // where the editor opens ready to type
    const char* keys;  // typed in the editor, Tab from field to field
    const char* name;  // the entry's name in the list
    int entries;       // in the default tree, before the one added
};

const Page kPages[] = {
    {"Paths", IDC_PATHS_LIST, IDC_PATHS_NEW, IDC_PATHS_DELETE, IDC_PATH_EDITOR_LOCAL, "/srv/typed\t/zz", "/zz", 1},
    {"Users", IDC_USERS_LIST, IDC_USERS_NEW, IDC_USERS_DELETE, IDC_USER_EDITOR_NAME, "zz\tpw", "zz", 0},
    {"Groups", IDC_GROUPS_LIST, IDC_GROUPS_NEW, IDC_GROUPS_DELETE, IDC_GROUP_EDITOR_NAME, "zz", "zz", 0},
    {"MIME", IDC_MIME_LIST, IDC_MIME_NEW, IDC_MIME_DELETE, IDC_MIME_EDITOR_EXTENSION, "zz\ttext/zz", "zz", 12},
};

class ListPage : public EditorRun, public ::testing::WithParamInterface<Page> {};

// Types `text`, a Tab as the key it is.
void typeKeys(Script& s, const std::string& text) {
    for (char c : text) c == '\t' ? s.key(VK_TAB) : s.type(std::string(1, c));
}

TEST_P(ListPage, TheEditorTakesTypingAndADeleteEmptiesTheField) {
    const Page p = GetParam();
    const std::string name = p.name;
    tree(defaultTree());
    stepTab(script_, p.tab);
    stepPress(script_, p.add);
    script_.then([p](Script& s) {
        EXPECT_EQ(GetFocus(), s.find(p.field)) << s.screenText();
        typeKeys(s, p.keys);
        s.key(VK_RETURN);
    });
    const int all = p.entries + 1;
    script_.then([p, name, all](Script& s) {
        HWND list = s.find(p.list);
        EXPECT_NE(
            SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str())),
            CB_ERR)
            << "the typed name is listed\n"
            << s.screenText();
        EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), all);
    });
    // The entry that sorts last first, then the rest from the top: the
    // field empty after each delete, of one of several and of the last.
    for (int left = all - 1; left >= 0; --left) {
        script_.then([p, left, all](Script& s) {
            HWND list = s.find(p.list);
            const LRESULT at = left == all - 1 ? SendMessageA(list, CB_GETCOUNT, 0, 0) - 1 : 0;
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(p.list, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            ASSERT_FALSE(s.text(p.list).empty());
        });
        stepPress(script_, p.remove);
        script_.then([p, left](Script& s) {
            HWND list = s.find(p.list);
            EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), left) << s.screenText();
            EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_EQ(s.text(p.list), "") << left << " left\n" << s.screenText();
        });
    }
    script_.then([](Script& s) { s.key(VK_ESCAPE); });
    script_.then([](Script& s) { s.clickText("Yes"); });  // the changes discarded
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Four, ListPage, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& i) { return std::string(i.param.tab); });

}  // namespace
