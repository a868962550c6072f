// The list editors' fields take no more than their save keeps: typing,
// a paste (a terminal hands it over as typed text) and text set from
// outside all stop at the limit, never inside a character, and what the
// field shows is what is saved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

struct Field {
    int id;
    size_t limit;       // bytes
    std::string typed;  // typed in one go, past the limit
    std::string kept;   // what the field shows and the save keeps
};

struct Editor {
    const char* tab;
    int newButton;
    const char* caption;
    std::vector<Field> fields;
    std::string key;    // of the saved entry, below the root key
    const char* value;  // one of its values, and the text it must hold
    std::string text;
};

std::string times(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

const std::string E = "\xC3\xA9";  // é, two bytes

const Editor EDITORS[] = {
    {"Users",
     IDC_USERS_NEW,
     "New/Edit User",
     {{IDC_USER_EDITOR_NAME, 29, times(E, 20), times(E, 14)},
      {IDC_USER_EDITOR_PASSWORD, 30, std::string(40, 'p'), std::string(30, 'p')}},
     "\\Users\\" + times(E, 14),
     "Password",
     std::string(30, 'p')},
    {"Groups",
     IDC_GROUPS_NEW,
     "New/Edit Group",
     {{IDC_GROUP_EDITOR_NAME, 29, std::string(40, 'g'), std::string(29, 'g')}},
     "\\Groups\\" + std::string(29, 'g'),
     "Number of Members",
     "0"},
    {"Paths",
     IDC_PATHS_NEW,
     "New/Edit Paths",
     {{IDC_PATH_EDITOR_LOCAL, 200, std::string(300, 'l'), std::string(200, 'l')},
      {IDC_PATH_EDITOR_HTTP, 49, "/" + std::string(60, 'h'), "/" + std::string(48, 'h')}},
     "\\Directory Mappings\\/" + std::string(48, 'h'),
     "Local Directory",
     std::string(200, 'l')},
    {"MIME",
     IDC_MIME_NEW,
     "New/Edit MIME",
     {{IDC_MIME_EDITOR_EXTENSION, 4, "xhtml", "xhtm"},
      {IDC_MIME_EDITOR_DESCRIPTION, 127, std::string(200, 'd'), std::string(127, 'd')}},
     "\\MIME\\xhtm",
     "MIME Description",
     std::string(127, 'd')},
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.caption; }

class EditorFields : public EditorRun, public ::testing::WithParamInterface<Editor> {};

TEST_P(EditorFields, StopAtWhatTheSaveKeeps) {
    const Editor e = GetParam();
    tree(defaultTree());
    stepTab(script_, e.tab);
    stepPress(script_, e.newButton);
    script_.then([e](Script& s) {
        ASSERT_EQ(s.caption(), e.caption);
        for (const Field& f : e.fields) {
            // Set from outside: cut at once, where the field shows it.
            SetDlgItemTextA(s.active(), f.id, std::string(300, 'x').c_str());
            EXPECT_EQ(s.text(f.id).size(), f.limit) << f.id;
            SetDlgItemTextA(s.active(), f.id, "");
        }
    });
    for (const Field& f : e.fields) {
        script_.then([f](Script& s) {
            SetFocus(s.find(f.id));
            s.type(f.typed);
        });
    }
    script_.then([e](Script& s) {
        for (const Field& f : e.fields) EXPECT_EQ(s.text(f.id), f.kept) << f.id;
        s.key(VK_RETURN);  // OK
    });
    script_.then([e](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "the editor took the entry\n" << s.screenText();
        s.clickText("OK");
    });
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value(e.key, e.value), e.text) << e.key;
    EXPECT_TRUE(loadsWithoutMessage());
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorFields, ::testing::ValuesIn(EDITORS),
                         [](const ::testing::TestParamInfo<Editor>& i) { return std::string(i.param.tab); });

}  // namespace
