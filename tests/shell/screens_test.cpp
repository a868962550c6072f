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
#include "platform/ui/dialog_template.h"
#include "platform/ui/layout.h"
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
    std::string golden = {};             // the recorded screen it must equal, when not its own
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
// `updatable` false: the screen is checked against another scene's golden
// file (a resize back to the standard size), which only that scene writes.
void expectRecorded(const std::string& name, const std::string& seen, bool updatable = true) {
    const std::string path = goldenPath(name);
    if (const char* update = std::getenv("KELVAD_UPDATE_SCREENS"); update && *update == '1' && updatable) {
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
    expectRecorded(scene.golden.empty() ? scene.name : scene.golden, seen, scene.golden.empty());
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

void toLarge(Script& s) {
    s.then([](Script& ui) { ui.resize(132, 50); });
}

// At 132 x 50 the lists and the help viewer take the room; back at 80 x 24
// the screen is the standard one again, byte for byte.
std::vector<Scene> largeScenes() {
    // Each standard scene reached at 132 x 50, recorded there, and again
    // resized back, where it must equal its standard screen.
    struct Large {
        std::string standard;
        std::function<void(Script&)> reach;
        bool recorded;  // the large screen has its own copy
    };
    const Large large[] = {
        {"page-users", [](Script& s) { ctrlPageDown(s, 5); }, true},
        {"page-paths", [](Script& s) { ctrlPageDown(s, 4); }, true},
        {"page-mime", [](Script& s) { ctrlPageDown(s, 7); }, false},
        {"editor-groups",
         [](Script& s) {
             ctrlPageDown(s, 6);
             stepPress(s, IDC_GROUPS_NEW);
         },
         true},
        {"help-viewer", [](Script& s) { s.then([](Script& ui) { ui.key(VK_F1); }); }, true},
    };
    std::vector<Scene> out;
    for (const Large& l : large) {
        const auto reach = l.reach;
        if (l.recorded)
            out.push_back({"large-" + l.standard, [reach](Script& s) {
                               toLarge(s);
                               reach(s);
                           }});
        out.push_back({"back-to-standard-" + l.standard,
                       [reach](Script& s) {
                           toLarge(s);
                           reach(s);
                           s.then([](Script& ui) { ui.resize(80, 24); });
                       },
                       true, l.standard});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(OnALargeTerminal, Screens, ::testing::ValuesIn(largeScenes()),
                         [](const ::testing::TestParamInfo<Scene>& i) {
                             std::string n;
                             for (char c : i.param.name) n += c == '-' ? '_' : c;
                             return n;
                         });

struct Room {
    int width, height;
};

Rect onScreen(HWND h) { return platform::ui::screenRect(platform::ui::windowOf(h)); }

bool isGroupBox(const Window* w) {
    return platform::ui::compareNoCase(w->cls->name, "BUTTON") == 0 && (w->style & BS_TYPEMASK) == BS_GROUPBOX;
}

// The page in front as laid out for `room`, against its layout in the
// columns of a standard terminal and the rows it has: its lists grown by
// the room beyond, every other
// one-row control its size, no two controls on each other, what stood left
// of or above another still there, all inside the sheet and above its
// buttons, which keep to the bottom right.
void checkPage(Script& s, int templateId, Room room) {
    const HWND sheetH = s.active();
    const Window* page =
        platform::ui::windowOf(reinterpret_cast<HWND>(SendMessageA(sheetH, PSM_GETCURRENTPAGEHWND, 0, 0)));
    ASSERT_NE(page, nullptr);
    const platform::ui::DialogTemplate* t = platform::ui::findDialog(MAKEINTRESOURCEA(templateId));
    ASSERT_NE(t, nullptr);
    const platform::ui::DialogLayout standard = platform::ui::layoutDialog(*t, 78, std::min(room.height, 60) - 6);
    const std::string name = page->text + " at " + std::to_string(room.width) + "x" + std::to_string(room.height);
    const Rect frame = platform::ui::windowOf(sheetH)->rect, help = onScreen(GetDlgItem(sheetH, IDHELP));
    EXPECT_EQ(frame.w, std::min(room.width, 160) - 6) << name;
    EXPECT_EQ(frame.h, std::min(room.height, 60) - 1) << name;
    EXPECT_EQ(help.x + help.w, frame.x + frame.w - 2) << name << ": Help at the right, a cell in";
    EXPECT_EQ(help.y, frame.y + frame.h - 3) << name << ": Help at the bottom";
    const int extraW = room.width > 80 ? page->rect.w - standard.width : 0;
    const int extraH = room.height > 24 ? page->rect.h - standard.height : 0;
    std::vector<Window*> controls;
    for (HWND h : page->templateControls) controls.push_back(platform::ui::windowOf(h));
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect r = onScreen(controls[i]->handle), was = standard.controls[i];
        const std::string what = name + ": control " + std::to_string(i) + " \"" + controls[i]->text + "\"";
        EXPECT_TRUE(r.x > frame.x && r.x + r.w < frame.x + frame.w && r.y > frame.y && r.y + r.h <= help.y) << what;
        if (platform::ui::growsWithRoom(t->controls[i])) {
            EXPECT_EQ(r.w, was.w + extraW) << what << " takes the extra columns";
            EXPECT_EQ(r.h, was.h + extraH) << what << " takes the extra rows";
        } else if (was.h == 1) {
            EXPECT_TRUE(r.w == was.w && r.h == 1) << what << " keeps its size";
        }
        for (size_t j = 0; j < controls.size(); ++j) {
            const Rect o = onScreen(controls[j]->handle), oWas = standard.controls[j];
            if (j == i || isGroupBox(controls[i]) || isGroupBox(controls[j])) continue;
            const bool rows = r.y < o.y + o.h && o.y < r.y + r.h, cols = r.x < o.x + o.w && o.x < r.x + r.w;
            EXPECT_FALSE(rows && cols) << what << " overlaps control " << j;
            if (was.x + was.w <= oWas.x) {
                EXPECT_LE(r.x + r.w, o.x) << what << " left of " << j;
            }
            if (was.y + was.h <= oWas.y) {
                EXPECT_LE(r.y + r.h, o.y) << what << " above " << j;
            }
        }
    }
}

class RoomyLayout : public EditorRun, public ::testing::WithParamInterface<Room> {};

TEST_P(RoomyLayout, ListsTakeTheRoomAndTheRestKeepsItsPlace) {
    const Room room = GetParam();
    tree(defaultTree() + kEntries);
    script_.then([room](Script& s) { s.resize(room.width, room.height); });
    const int pages[] = {IDD_HTTP_PAGE,  IDD_CGI_PAGE,   IDD_PROCESSES_PAGE, IDD_LOGGING_PAGE,
                         IDD_PATHS_PAGE, IDD_USERS_PAGE, IDD_GROUPS_PAGE,    IDD_MIME_PAGE};
    for (int id : pages)
        script_.then([id, room](Script& s) {
            checkPage(s, id, room);
            s.key(VK_NEXT, false, true);
        });
    script_.then(closeAll);
    EXPECT_EQ(runEditor(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RoomyLayout,
                         ::testing::Values(Room{80, 24}, Room{120, 40}, Room{132, 50}, Room{200, 60}, Room{100, 24},
                                           Room{80, 40}),
                         [](const ::testing::TestParamInfo<Room>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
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
