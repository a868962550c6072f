// The page's events as the platform's input: keys as the terminal's keys,
// clicks on the cell the control has on the desktop, and anything else
// dropped without a crash.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/scene.h"
#include "platform/web/page_events.h"
#include "platform/win32.h"

namespace {

using platform::ui::Input;
using platform::ui::NodeKind;
using platform::ui::Scene;
using platform::ui::SceneNode;
using platform::web::pageInputs;

// A dialog at (10, 5) of 40 by 12 cells with a close box, a button, a list
// showing items 20..23 on rows 8..11, an open drop-down with items 3..5 on
// rows 15..17 from column 30, and a tab strip with tabs at columns 12 and 20.
Scene scene() {
    Scene s;
    SceneNode dlg;
    dlg.id = 0x10000, dlg.kind = NodeKind::Dialog, dlg.cells = {10, 5, 40, 12}, dlg.closeBox = true;
    SceneNode button;
    button.id = 0x10010, button.parent = dlg.id, button.kind = NodeKind::Button, button.cells = {20, 14, 10, 1};
    SceneNode list;
    list.id = 0x10020, list.parent = dlg.id, list.kind = NodeKind::ListBox, list.cells = {12, 8, 16, 4};
    list.count = 100, list.top = 20, list.rows = {"a", "b", "c", "d"};
    list.rowsArea = list.cells;
    SceneNode combo;
    combo.id = 0x10030, combo.parent = dlg.id, combo.kind = NodeKind::ComboBox, combo.cells = {30, 14, 12, 1};
    combo.dropped = true, combo.top = 3, combo.rows = {"x", "y", "z"};
    combo.rowsArea = {30, 15, 10, 3};
    SceneNode tabs;
    tabs.id = 0x10040, tabs.parent = dlg.id, tabs.kind = NodeKind::Tabs, tabs.cells = {11, 6, 30, 1};
    tabs.tabs = {"One", "Two"}, tabs.tabX = {12, 20};
    s.nodes = {dlg, button, list, combo, tabs};
    s.order = {dlg.id};
    s.active = dlg.id;
    return s;
}

struct Case {
    const char* event;
    std::vector<Input> want;
};

Input at(int x, int y, Input::Mouse m = Input::Mouse::Press) { return Input::click(x, y, m); }

Input keyWith(int vk, char32_t ch, bool shift, bool ctrl, bool alt) {
    Input i = Input::key(vk, shift, ctrl);
    i.ch = ch, i.alt = alt;
    return i;
}

void expectInputs(const Case& c, const Scene& s) {
    const std::vector<Input> got = pageInputs(c.event, s);
    ASSERT_EQ(got.size(), c.want.size()) << c.event;
    for (size_t i = 0; i < got.size(); ++i) {
        const Input &g = got[i], &w = c.want[i];
        EXPECT_EQ(g.kind, w.kind) << c.event;
        EXPECT_EQ(g.vk, w.vk) << c.event;
        EXPECT_EQ(g.ch, w.ch) << c.event;
        EXPECT_EQ(g.shift, w.shift) << c.event;
        EXPECT_EQ(g.ctrl, w.ctrl) << c.event;
        EXPECT_EQ(g.alt, w.alt) << c.event;
        EXPECT_EQ(g.mouse, w.mouse) << c.event;
        EXPECT_EQ(g.x, w.x) << c.event;
        EXPECT_EQ(g.y, w.y) << c.event;
    }
}

TEST(PageEvents, BecomeTheInputTheTerminalWouldGive) {
    const Case cases[] = {
        {R"({"t":"key","vk":9})", {Input::key(VK_TAB)}},
        {R"({"t":"key","vk":9,"shift":true})", {Input::key(VK_TAB, true)}},
        {R"({"t":"key","ch":97})", {Input::character(U'a')}},
        {R"({"t":"key","ch":8364})", {Input::character(U'€')}},
        {R"({"t":"key","vk":70,"ch":0,"ctrl":true})", {Input::key('F', false, true)}},
        {R"({"t":"key","vk":65,"ch":97,"alt":true})", {keyWith('A', U'a', false, false, true)}},
        // A button: its centre, or where across it the pointer was.
        {R"({"t":"mouse","id":65552,"m":"press"})", {at(25, 14)}},
        {R"({"t":"mouse","id":65552,"m":"release","fx":0,"fy":1})", {at(20, 14, Input::Mouse::Release)}},
        {R"({"t":"mouse","id":65552,"m":"double","fx":0.95})", {at(29, 14, Input::Mouse::DoubleClick)}},
        {R"({"t":"mouse","id":65552,"m":"move"})", {at(25, 14, Input::Mouse::Move)}},
        // A list row by its item, the wheel over the list.
        {R"({"t":"mouse","id":65568,"m":"press","row":22})", {at(12, 10)}},
        {R"({"t":"mouse","id":65568,"m":"wheeldown"})", {at(20, 10, Input::Mouse::WheelDown)}},
        {R"({"t":"mouse","id":65568,"m":"wheelup"})", {at(20, 10, Input::Mouse::WheelUp)}},
        // Down the scroll bar, the last column of the rows: a list's, an open drop-down's.
        {R"({"t":"mouse","id":65568,"m":"press","bar":0})", {at(27, 8)}},
        {R"({"t":"mouse","id":65568,"m":"move","bar":0.6})", {at(27, 10, Input::Mouse::Move)}},
        {R"({"t":"mouse","id":65568,"m":"release","bar":1})", {at(27, 11, Input::Mouse::Release)}},
        {R"({"t":"mouse","id":65584,"m":"press","bar":0.5})", {at(39, 16)}},
        // The open drop-down's item, a tab.
        {R"({"t":"mouse","id":65584,"m":"press","item":5})", {at(30, 17)}},
        {R"({"t":"mouse","id":65600,"m":"press","tab":1})", {at(21, 6)}},
        // The close box of the active window, as the terminal's mouse presses it.
        {R"({"t":"close"})", {at(47, 5), at(47, 5, Input::Mouse::Release)}},
    };
    const Scene s = scene();
    for (const Case& c : cases) expectInputs(c, s);
}

TEST(PageEvents, CloseIsEscWhereTheWindowHasNoCloseBox) {
    Scene s = scene();
    s.nodes[0].closeBox = false;
    expectInputs({R"({"t":"close"})", {Input::key(VK_ESCAPE)}}, s);
}

TEST(PageEvents, AnythingElseIsDropped) {
    const char* bad[] = {
        "",
        "not json",
        "{",
        "[]",
        "42",
        "null",
        R"("key")",
        R"({})",
        R"({"t":7})",
        R"({"t":"dance"})",
        R"({"t":"key"})",                        // neither key nor character
        R"({"t":"key","vk":9,"colour":"red"})",  // an unknown field
        R"({"t":"key","vk":-1})",
        R"({"t":"key","vk":256})",
        R"({"t":"key","vk":9.5})",
        R"({"t":"key","vk":"9"})",
        R"({"t":"key","ch":55296})",  // a lone surrogate
        R"({"t":"key","ch":1114112})",
        R"({"t":"key","ch":18446744073709551615})",
        R"({"t":"key","vk":9,"shift":1})",
        R"({"t":"mouse","m":"press"})",         // no id
        R"({"t":"mouse","id":1,"m":"press"})",  // an id not shown
        R"({"t":"mouse","id":-65552,"m":"press"})",
        R"({"t":"mouse","id":65552})",  // no kind
        R"({"t":"mouse","id":65552,"m":"poke"})",
        R"({"t":"mouse","id":65552,"m":"press","fx":1.5})",
        R"({"t":"mouse","id":65552,"m":"press","bar":0.5})",
        R"({"t":"mouse","id":65568,"m":"press","bar":2})",
        R"({"t":"mouse","id":65552,"m":"press","fy":-0.1})",
        R"({"t":"mouse","id":65552,"m":"press","fx":"half"})",
        R"({"t":"mouse","id":65552,"m":"press","row":0})",   // a button has no rows
        R"({"t":"mouse","id":65568,"m":"press","row":19})",  // above the rows in view
        R"({"t":"mouse","id":65568,"m":"press","row":24})",  // below them
        R"({"t":"mouse","id":65568,"m":"press","row":-1})",
        R"({"t":"mouse","id":65600,"m":"press","tab":2})",
        R"({"t":"mouse","id":65584,"m":"press","item":2})",
        R"({"t":"close","now":true})",
        R"({"t":"key","vk":9} trailing)",
        "{\"t\":\"key\",\"vk\":9,\"vk\":\"x\"}",
    };
    const Scene s = scene();
    for (const char* text : bad) EXPECT_TRUE(pageInputs(text, s).empty()) << text;
    EXPECT_TRUE(pageInputs(std::string(100000, '['), s).empty()) << "deep nesting";
}

}  // namespace
