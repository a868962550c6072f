// The spine through the scripted front end: what OK, Cancel
// and Apply save, the exit code, and help on F1 and the Help button.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

// One value of each settings page stored with a terminator: a save writes it
// without one, so the export tells whether a page rewrote a value nobody
// changed. None does: a save writes only what the user changed.
const char* kMarked = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad]
"DNS Entry"=hex(1):77,00,77,00,77,00,00,00

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\HTTPd]
"CGI Pipes"=hex(1):2f,00,70,00,00,00
"Max Processes"=hex(1):32,00,30,00,00,00

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Logs]
"Log Path"=hex(1):2f,00,6c,00,00,00
)";

struct Flow {
    const char* name;
    std::function<void(Script&)> steps;
};

// Shortens the calls below; the second argument of s.key is always false here.
void key(Script& s, int vk, bool ctrl = false) { s.key(vk, false, ctrl); }

const Flow kFlows[] = {
    {"OkAtOnce", [](Script& s) { s.then([](Script& ui) { key(ui, VK_RETURN); }); }},
    {"CancelAtOnce", [](Script& s) { s.then([](Script& ui) { key(ui, VK_ESCAPE); }); }},
    {"ApplyThenCancel",
     [](Script& s) {
         s.then([](Script& ui) {
             EXPECT_FALSE(ui.enabled(0x3021)) << "filling the HTTP page is no change";
             ui.click(ui.find(IDC_HTTP_PORT));
             key(ui, VK_END);
             ui.type("1");
         });
         s.then([](Script& ui) {
             EXPECT_TRUE(ui.enabled(0x3021));
             ui.clickText("Apply");
         });
         s.then([](Script& ui) {
             EXPECT_FALSE(ui.enabled(0x3021));
             key(ui, VK_ESCAPE);  // nothing left to discard: no question
         });
     }},
    {"ApplyChangeApplyOk",
     [](Script& s) {
         s.then([](Script& ui) {
             ui.click(ui.find(IDC_HTTP_PORT));
             key(ui, VK_END);
             ui.type("9");
         });
         s.then([](Script& ui) { ui.clickText("Apply"); });
         s.then([](Script& ui) {
             ui.click(ui.find(IDC_HTTP_PORT));
             key(ui, VK_END);
             for (int i = 0; i < 3; ++i) key(ui, VK_BACK);
             ui.type("81");
         });
         s.then([](Script& ui) {
             EXPECT_TRUE(ui.enabled(0x3021)) << "typing on the HTTP page enables Apply again";
             ui.clickText("Apply");
         });
         s.then([](Script& ui) { key(ui, VK_RETURN); });
     }},
    {"EveryPageThenOk",
     [](Script& s) {
         s.then([](Script& ui) {
             for (int i = 0; i < 3; ++i) key(ui, VK_NEXT, true);
         });
         s.then([](Script& ui) {
             EXPECT_TRUE(ui.shows("[Logging]")) << ui.screenText();
             key(ui, VK_RETURN);
         });
     }},
};

class Shell : public EditorRun, public ::testing::WithParamInterface<Flow> {};

TEST_P(Shell, SavesTheOpenedPagesAndEndsWithZero) {
    const Flow& f = GetParam();
    tree(defaultTree() + kMarked);
    f.steps(script_);
    EXPECT_EQ(runEditor(), 0);
    std::string out = exported();
    for (const char* marked :
         {"\"DNS Entry\"=hex(1)", "\"CGI Pipes\"=hex(1)", "\"Max Processes\"=hex(1)", "\"Log Path\"=hex(1)"})
        EXPECT_NE(out.find(marked), std::string::npos) << f.name << ": " << marked << " was rewritten\n" << out;
    if (std::string(f.name) == "ApplyThenCancel") {
        EXPECT_EQ(value("\\HTTPd", "Port"), "801");
    }
    if (std::string(f.name) == "ApplyChangeApplyOk") {
        EXPECT_EQ(value("\\HTTPd", "Port"), "81");
    }
}

// The flow's name becomes part of the test's name, so it must be unique and hold no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(Flows, Shell, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<Flow>& i) { return std::string(i.param.name); });

// Each page: its title, the heading of its section in the help file, and
// the list page's New button (0 for a settings page).
struct HelpPage {
    const char* title;
    int newButton;
};

const HelpPage kHelpPages[] = {{"HTTP", 0},
                               {"CGI", 0},
                               {"Processes", 0},
                               {"Logging", 0},
                               {"Paths", IDC_PATHS_NEW},
                               {"Users", IDC_USERS_NEW},
                               {"Groups", IDC_GROUPS_NEW},
                               {"MIME", IDC_MIME_NEW}};

void toPage(Script& s, int index) {
    for (int i = 0; i < index; ++i) s.then([](Script& ui) { key(ui, VK_NEXT, true); });
}

// The viewer is in front, its top line the heading `title`.
void expectHelpAt(Script& s, const std::string& title, const char* where) {
    EXPECT_EQ(s.caption(), "Help - Kelvad.hlp") << where;
    EXPECT_FALSE(s.shows("not yet implemented")) << where;
    const platform::ui::Window* viewer = platform::ui::activeWindow();
    ASSERT_NE(viewer, nullptr);
    const std::string top = s.screen()[static_cast<size_t>(viewer->rect.y + 1)];
    EXPECT_NE(top.find(" " + title + " "), std::string::npos) << where << ": not at " << title << "\n"
                                                              << s.screenText();
}

class PageHelp : public EditorRun, public ::testing::WithParamInterface<int> {};

// F1 on the page, then in its editor, then the Help button: each opens the
// help at the page's section, and closing it goes back where F1 was pressed.
TEST_P(PageHelp, F1AndTheHelpButtonOpenThePagesSection) {
    const int index = GetParam();
    const HelpPage page = kHelpPages[index];
    tree(defaultTree());
    toPage(script_, index);
    script_.then([](Script& s) { key(s, VK_F1); });
    script_.then([page](Script& s) {
        expectHelpAt(s, page.title, "F1 on the page");
        key(s, VK_ESCAPE);
    });
    if (page.newButton) {
        stepPress(script_, page.newButton);
        script_.then([](Script& s) { key(s, VK_F1); });
        script_.then([page](Script& s) {
            expectHelpAt(s, page.title, "F1 in the editor");
            key(s, VK_ESCAPE);
        });
        script_.then([](Script& s) {
            EXPECT_NE(s.caption(), "Kelvad HTTP Server Properties") << "the editor stays open under the help";
            key(s, VK_ESCAPE);
        });
    }
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties");
        s.clickText("Help");
    });
    script_.then([page](Script& s) {
        expectHelpAt(s, page.title, "the Help button");
        key(s, VK_ESCAPE);
    });
    script_.then([](Script& s) { key(s, VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageHelp, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(kHelpPages[i.param].title); });

using Help = EditorRun;

TEST_F(Help, AMissingTreeShowsTheMessageThenAnEmptySheet) {
    script_.then([](Script& s) { s.clickText("No"); });  // the defaults declined
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
        key(s, VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties");
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "") << "nothing was loaded";
        key(s, VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), 0);
}

}  // namespace
