// The editor's screens at 80 x 24, as a person sees them: every page, every
// list's editor, an open drop-down list (also with its looks, as vt100 and
// xterm show them), a message box over the sheet and over an editor, the
// help viewer and the folder browser. Each screen is
// compared with its copy in tests/shell/screens/ (run with
// KELVAD_UPDATE_SCREENS=1 to write them anew, then read the difference;
// the browser shows this machine's folders and is only checked),
// and checked for what must hold of any screen: a modal window lies inside
// its owner's frame with a cell to spare all round, so that no two frames
// share or touch a cell; and every label and button of the window in front
// is drawn whole.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/terminal/looks.h"
#include "platform/ui/controls/controls.h"
#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

using platform::ui::Rect;
using platform::ui::Window;

const char* kEntries = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="secret"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Password"="hidden"
)";

std::string goldenPath(const std::string& name) { return std::string(KELVAD_SCREENS_DIR) + "/" + name + ".txt"; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Frames never share or touch: each modal window and its shadow inside its
// owner's frame, a cell in.
void checkNesting(const std::string& name) {
    for (const Window* w : platform::ui::topLevels()) {
        if (!w->visible() || !w->owner || !w->owner->visible()) continue;
        const Rect o = w->owner->rect, r = w->rect;
        EXPECT_GE(r.x, o.x + 2) << name << ": \"" << w->text << "\" touches the left of \"" << w->owner->text << "\"";
        EXPECT_GE(r.y, o.y + 2) << name << ": \"" << w->text << "\" touches the top of \"" << w->owner->text << "\"";
        EXPECT_LE(r.x + r.w + 1, o.x + o.w - 1)
            << name << ": \"" << w->text << "\" or its shadow reaches the right of \"" << w->owner->text << "\"";
        EXPECT_LE(r.y + r.h + 1, o.y + o.h - 1)
            << name << ": \"" << w->text << "\" or its shadow reaches the bottom of \"" << w->owner->text << "\"";
    }
}

// Every label and push button of the window in front shows its text whole,
// inside the window's frame.
void checkTexts(const std::string& name, const Script& s) {
    Window* front = platform::ui::activeWindow();
    ASSERT_NE(front, nullptr);
    const Rect frame = front->rect;
    std::vector<Window*> todo(front->children.begin(), front->children.end());
    while (!todo.empty()) {
        Window* c = todo.back();
        todo.pop_back();
        if (!platform::ui::reallyVisible(c)) continue;
        todo.insert(todo.end(), c->children.begin(), c->children.end());
        const std::string cls = c->cls->name;
        const bool label = platform::ui::compareNoCase(cls, "STATIC") == 0;
        const bool button = platform::ui::compareNoCase(cls, "BUTTON") == 0 &&
            ((c->style & BS_TYPEMASK) == BS_PUSHBUTTON || (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if ((!label && !button) || c->text.empty()) continue;
        const std::string text = platform::ui::withoutMnemonics(c->text);
        const Rect r = platform::ui::screenRect(c);
        EXPECT_TRUE(r.x > frame.x && r.x + r.w < frame.x + frame.w && r.y >= frame.y && r.y + r.h <= frame.y + frame.h)
            << name << ": \"" << text << "\" lies outside its window";
        if (r.h == 1) {
            EXPECT_TRUE(s.shows(text)) << name << ": \"" << text << "\" is cut\n" << s.screenText();
        }
    }
}

struct Scene {
    std::string name;
    std::function<void(Script&)> reach;  // the steps to the screen, from the HTTP page
    bool recorded = true;                // false: it shows this machine's folders, checked only
};

void ctrlPageDown(Script& s, int times) {
    for (int i = 0; i < times; ++i) s.then([](Script& ui) { ui.key(VK_NEXT, false, true); });
}

std::vector<Scene> scenes() {
    std::vector<Scene> out;
    const char* pages[] = {"http", "cgi", "processes", "logging", "paths", "users", "groups", "mime"};
    for (int i = 0; i < 8; ++i)
        out.push_back({std::string("page-") + pages[i], [i](Script& s) { ctrlPageDown(s, i); }});
    const struct {
        const char* name;
        int page;
        int newButton;
    } editors[] = {{"paths", 4, IDC_PATHS_NEW},
                   {"users", 5, IDC_USERS_NEW},
                   {"groups", 6, IDC_GROUPS_NEW},
                   {"mime", 7, IDC_MIME_NEW}};
    for (const auto& e : editors) {
        const int page = e.page, newButton = e.newButton;
        out.push_back({std::string("editor-") + e.name, [page, newButton](Script& s) {
                           ctrlPageDown(s, page);
                           stepPress(s, newButton);
                       }});
    }
    out.push_back({"dropdown-over-editor", [](Script& s) {
                       ctrlPageDown(s, 4);
                       stepPress(s, IDC_PATHS_NEW);
                       s.then([](Script& ui) {
                           SetFocus(ui.find(IDC_PATH_EDITOR_WHO));
                           ui.key(VK_F4);
                       });
                   }});
    out.push_back({"message-over-editor", [](Script& s) {
                       ctrlPageDown(s, 7);
                       stepPress(s, IDC_MIME_NEW);
                       s.then([](Script& ui) {
                           SetFocus(ui.find(IDC_MIME_EDITOR_EXTENSION));
                           ui.type("a\\b");
                       });
                       s.then([](Script& ui) {
                           SetFocus(ui.find(IDC_MIME_EDITOR_DESCRIPTION));
                           ui.type("x/y");
                           ui.key(VK_RETURN);
                       });
                   }});
    // Cancel with an edit not yet saved asks first, over the sheet.
    out.push_back({"message-over-sheet", [](Script& s) {
                       s.then([](Script& ui) {
                           SetFocus(ui.find(IDC_HTTP_PORT));
                           ui.type("0");
                       });
                       s.then([](Script& ui) { ui.key(VK_ESCAPE); });
                   }});
    out.push_back({"help-viewer", [](Script& s) { s.then([](Script& ui) { ui.key(VK_F1); }); }});
    out.push_back({"folder-browser",
                   [](Script& s) {
                       ctrlPageDown(s, 4);
                       stepPress(s, IDC_PATHS_NEW);
                       s.then([](Script& ui) { ui.clickText("..."); });
                   },
                   false});
    return out;
}

// Esc until the sheet is in front, then Esc to cancel it.
void closeAll(Script& s) {
    if (s.caption() == "Pending Changes" && s.shows("Discard the unsaved")) {
        s.clickText("Yes");  // the sheet closes with it
        return;
    }
    const bool sheet = s.caption() == "Kelvad HTTP Server Properties";
    s.key(VK_ESCAPE);
    if (!sheet) s.then(closeAll);
}

// `seen` against the recorded screen `name`, or recorded anew.
void expectRecorded(const std::string& name, const std::string& seen) {
    const std::string path = goldenPath(name);
    if (const char* update = std::getenv("KELVAD_UPDATE_SCREENS"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << seen;
        return;
    }
    EXPECT_EQ(seen, readFile(path)) << name << ": the screen differs from " << path
                                    << " (KELVAD_UPDATE_SCREENS=1 writes it anew)";
}

// A letter for what a cell looks like on a terminal: without colours R for
// reverse, U for underline and bold, u underline, B bold, d dim; with
// colours its background, in upper case where bold.
char lookLetter(const platform::ui::Cell& cell, bool colours) {
    const auto& st = platform::terminal::styleOf(cell.look);
    if (colours) {
        const char letter = "krgybmcw"[st.bg & 7];
        return (st.colour & A_BOLD) ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    const attr_t a = st.mono | (cell.underline ? A_UNDERLINE : 0);
    if (a & A_REVERSE) return 'R';
    if (a & A_UNDERLINE) return (a & A_BOLD) ? 'U' : 'u';
    return (a & A_BOLD) ? 'B' : (a & A_DIM) ? 'd' : ' ';
}

std::string trimmed(std::string row) {
    const size_t end = row.find_last_not_of(' ');
    row.erase(end == std::string::npos ? 0 : end + 1);
    return row;
}

// The desktop as a terminal shows it: its rows, then a row of letters for
// each. On vt100 (no colours, a locale without UTF-8, no line characters)
// in ASCII and the attributes; on xterm as drawn and the background colours.
std::string asShown(bool vt100) {
    platform::ui::Canvas c(80, 24);
    platform::ui::paintDesktop(c);
    std::string text, looks;
    for (int y = 0; y < c.height(); ++y) {
        std::string row = c.line(y), letters;
        if (vt100) row.clear();
        for (int x = 0; x < c.width(); ++x) {
            if (vt100) row += static_cast<char>(platform::terminal::asciiOf(c.at(x, y).ch, false));
            letters += lookLetter(c.at(x, y), !vt100);
        }
        text += trimmed(row) + "\n";
        looks += trimmed(letters) + "\n";
    }
    return text + "\n" + looks;
}

class Screens : public EditorRun, public ::testing::WithParamInterface<Scene> {};

TEST_P(Screens, AreWholeAndAsRecorded) {
    const Scene scene = GetParam();
    tree(defaultTree() + kEntries);
    scene.reach(script_);
    std::string seen;
    script_.then([&](Script& s) {
        seen = s.screenText();
        checkNesting(scene.name);
        checkTexts(scene.name, s);
        closeAll(s);
    });
    EXPECT_EQ(runEditor(), 0);
    if (!scene.recorded) return;
    expectRecorded(scene.name, seen);
}

// The open drop-down over the path editor with its looks, on vt100 and on
// xterm: its frame and shadow part it from the labels beside it, and the
// one focus is the list's row.
TEST_F(Screens, AnOpenDropDownOnVt100AndOnXterm) {
    tree(defaultTree() + kEntries);
    std::string vt100, xterm;
    for (const Scene& scene : scenes())
        if (scene.name == "dropdown-over-editor") scene.reach(script_);
    script_.then([&](Script& s) {
        vt100 = asShown(true);
        xterm = asShown(false);
        closeAll(s);
    });
    EXPECT_EQ(runEditor(), 0);
    expectRecorded("dropdown-over-editor-vt100", vt100);
    expectRecorded("dropdown-over-editor-xterm", xterm);
}

INSTANTIATE_TEST_SUITE_P(AtEightyByTwentyFour, Screens, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<Scene>& i) {
                             std::string n;
                             for (char c : i.param.name) n += c == '-' ? '_' : c;
                             return n;
                         });

// A resize lays the desktop out again, as at the start, and keeps what was
// typed, the focus and the dialog in front: cramped at 60 x 16 (the sheet
// cannot be made that small, and says what it needs, whole), roomy at
// 120 x 40, and back at 80 x 24 as before.
TEST_F(Screens, AResizeLaysOutAgainAndKeepsWhatWasTyped) {
    tree(defaultTree() + kEntries);
    std::string before;
    HWND field = nullptr;
    ctrlPageDown(script_, 5);
    stepPress(script_, IDC_USERS_NEW);
    script_.then([&](Script& s) {
        field = s.find(IDC_USER_EDITOR_NAME);
        SetFocus(field);
        s.type("carol");
    });
    script_.then([&](Script& s) {
        before = s.screenText();
        s.resize(60, 16);
    });
    script_.then([&](Script& s) {
        EXPECT_TRUE(s.shows("Too small: ")) << s.screenText();
        const std::string& last = s.screen().back();
        EXPECT_NE(last.find(" needed"), std::string::npos) << "the note is whole: " << last;
        EXPECT_EQ(last.find("Apply"), std::string::npos) << "the note alone on its row: " << last;
        for (size_t row = 0; row + 1 < s.screen().size(); ++row)
            EXPECT_EQ(s.screen()[row].find_first_not_of(' '), std::string::npos) << "a cleared screen:\n"
                                                                                 << s.screenText();
        s.resize(120, 40);
    });
    script_.then([&](Script& s) {
        EXPECT_FALSE(s.shows("Too small")) << s.screenText();
        EXPECT_TRUE(s.shows("carol")) << s.screenText();
        EXPECT_NE(s.screen().back().find("Tab Field  Enter OK  Esc Cancel"), std::string::npos) << s.screenText();
        EXPECT_EQ(GetFocus(), field);
        checkNesting("120 x 40");
        checkTexts("120 x 40", s);
        const Rect sheet = platform::ui::activeWindow()->owner->rect;
        EXPECT_GT(sheet.h, 24) << "the sheet takes the room it has";
        s.resize(80, 24);
    });
    script_.then([&](Script& s) {
        EXPECT_EQ(s.screenText(), before);
        EXPECT_EQ(GetFocus(), field);
        closeAll(s);
    });
    EXPECT_EQ(runEditor(), 0);
}

// The help viewer follows a resize too: narrower at 70 x 24, where the
// sheet is laid out narrower, its text flowed anew, the section it showed
// still at its top, inside the sheet's frame.
TEST_F(Screens, TheHelpViewerFollowsAResize) {
    tree(defaultTree());
    int wide = 0;
    script_.then([](Script& s) { s.key(VK_F1); });
    script_.then([&](Script& s) {
        ASSERT_EQ(s.caption(), "Help - Kelvad.hlp");
        wide = platform::ui::activeWindow()->rect.w;
        s.resize(70, 24);
    });
    script_.then([&](Script& s) {
        const Rect viewer = platform::ui::activeWindow()->rect;
        EXPECT_LT(viewer.w, wide);
        checkNesting("70 x 24");
        EXPECT_NE(s.screen()[static_cast<size_t>(viewer.y + 1)].find("HTTP"), std::string::npos) << s.screenText();
        EXPECT_FALSE(s.shows("Too small")) << s.screenText();
        closeAll(s);
    });
    EXPECT_EQ(runEditor(), 0);
}

}  // namespace
