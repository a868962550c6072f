// The scene the page is sent: a full one names every window as what it is,
// and each later one holds exactly the windows that changed, or their
// removal.

#include "platform/web/scene_json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/scene.h"
#include "platform/win32.h"
#include "tests/support/script.h"
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using platform::ui::describeDesktop;
using platform::web::SceneChanges;

// Fills the controls whose contents the tests below compare against: three names in combo 107, ten
// items in list 108 and "abc" in edit 104. Changing one here means changing the expected "n",
// "rows" and "t" values too. Controls 109, IDOK and IDCANCEL are the ones that act on a command.
INT_PTR CALLBACK allProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            // The test of the open drop-down expects the rows in this same order, and selects
            // "Admins" as index 2.
            for (const char* who : {"Anyone", "bob", "Admins"})
                SendDlgItemMessageA(h, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(who));
            for (int i = 0; i < 10; ++i)
                SendDlgItemMessageA(h, 108, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
            SetDlgItemTextA(h, 104, "abc");
            return TRUE;
        case WM_COMMAND:
            // MessageBoxA does not return until the box is answered, so the dialog's handler is
            // still on the stack while the script looks at the box. The answer itself is not used.
            if (LOWORD(wp) == 109) MessageBoxA(h, "Sure?", "Ask", MB_YESNO | MB_ICONQUESTION);
            // Esc reaches a dialog as IDCANCEL, which is how the scripts' closing VK_ESCAPE gets
            // here and lets runAll return.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
            return TRUE;
    }
    return FALSE;
}

// Blocks until the dialog ends. The script must therefore be complete before this call, and its
// last step has to close the dialog.
void runAll() { DialogBoxParamA(nullptr, "ALL", nullptr, allProc, 0); }

// The messages name a window by its handle's value as a plain number, so expected ids are built
// the same way from a live HWND.
uint64_t idOf(HWND h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }

// Compares the desktop as it is now with what `changes` was last given, and gives a null json when
// there is nothing to send. Each call also moves that baseline, so a call whose result is dropped
// still matters: the next message holds only what changed after it.
json changeOf(SceneChanges& changes, bool full = false) {
    auto text = changes.next(describeDesktop(), full);
    return text ? json::parse(*text) : json();
}

// The result points into `msg`, so it is good only while that object lives and is not assigned
// again. It is null when the message does not hold the window.
const json* nodeOf(const json& msg, uint64_t id) {
    for (const json& n : msg["nodes"])
        if (n["id"] == id) return &n;
    return nullptr;
}

// Sorted, so that a comparison does not depend on the order of the nodes. Repeats are kept, so a
// window sent twice in one message fails the comparison.
std::vector<uint64_t> nodeIds(const json& msg) {
    std::vector<uint64_t> ids;
    for (const json& n : msg["nodes"]) ids.push_back(n["id"].get<uint64_t>());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(SceneJson, AFullSceneNamesEveryWindowAsWhatItIs) {
    Script s;
    s.then([](Script& ui) {
        SceneChanges changes;
        json msg = changeOf(changes, true);
        HWND dlg = ui.active();
        EXPECT_EQ(msg["t"], "scene");
        EXPECT_TRUE(msg["full"].get<bool>());
        EXPECT_EQ(msg["order"], json::array({idOf(dlg)}));
        EXPECT_EQ(msg["active"], idOf(dlg));
        EXPECT_EQ(msg["focus"], idOf(GetFocus()));
        EXPECT_NE(msg["hints"].get<std::string>().find("Esc"), std::string::npos);
        // Nothing the desktop describes is left out of a full scene, and nothing is added to it.
        EXPECT_EQ(msg["nodes"].size(), describeDesktop().nodes.size());

        const json& d = *nodeOf(msg, idOf(dlg));
        EXPECT_EQ(d["k"], "dialog");
        EXPECT_EQ(d["t"], "All &Kinds");
        EXPECT_EQ(d["u"], json::array({0, 0, 200, 130}));
        EXPECT_TRUE(d["x"].get<bool>());
        EXPECT_FALSE(d["modal"].get<bool>());
        EXPECT_FALSE(d.contains("cells"));
        EXPECT_FALSE(d.contains("ctl")) << "a top-level window has no control id";

        struct Want {
            int id;
            const char* kind;
            json fields;
        };
        // Each row lists just the fields worth checking for that kind of control, not the whole
        // node. A brace list made up of name and value pairs becomes a JSON object, which the loop
        // below walks field by field.
        const Want wants[] = {
            {104, "edit", {{"t", "abc"}, {"u", {40, 34, 50, 12}}, {"pw", false}, {"f", true}, {"p", idOf(dlg)}}},
            {105, "edit", {{"pw", true}, {"ro", false}}},
            {106, "edit", {{"num", true}, {"ro", true}}},
            {101, "check", {{"t", "&Listing"}, {"ck", 0}}},
            {102, "radio", {{"ck", 0}}},
            {107, "combo", {{"cs", "list"}, {"n", 3}, {"dd", false}}},
            {108, "list", {{"n", 10}, {"top", 0}, {"sel", -1}}},
            {IDOK, "button", {{"t", "&OK"}, {"def", true}, {"e", true}}},
            {IDCANCEL, "button", {{"def", false}}},
        };
        for (const Want& w : wants) {
            const json* n = nodeOf(msg, idOf(GetDlgItem(dlg, w.id)));
            ASSERT_TRUE(n) << w.id;
            EXPECT_EQ((*n)["k"], w.kind) << w.id;
            EXPECT_EQ((*n)["ctl"], w.id);
            for (const auto& [field, value] : w.fields.items()) EXPECT_EQ((*n)[field], value) << w.id << " " << field;
        }
        // The list sends the rows it shows, and no more.
        const json& list = *nodeOf(msg, idOf(GetDlgItem(dlg, 108)));
        const auto scene = describeDesktop();
        // The expected count comes from the list's height in cells, not from a fixed number, so
        // the check follows the layout.
        const size_t shown = static_cast<size_t>(platform::ui::findNode(scene, list["id"])->cells.h);
        ASSERT_EQ(list["rows"].size(), shown);
        EXPECT_EQ(list["rows"][0], "item 0");
        EXPECT_FALSE(changes.next(describeDesktop(), false)) << "nothing changed, nothing to send";
        ui.key(VK_ESCAPE);
    });
    runAll();
}

// One change at a time, each answered by a message that holds exactly the
// windows it changed.
TEST(SceneJson, EachChangeSendsExactlyTheWindowsItChanged) {
    // One step of the table: what to do to the dialog, which controls must be sent again, and one
    // field to check. A `field` of 0 marks the step that makes a new window, which has no control
    // id to look up.
    struct Change {
        const char* name;
        std::function<void(HWND dlg)> make;
        std::vector<int> changed;  // ids of the controls sent again
        int field;                 // the control whose field is checked
        const char* key;
        json value;
    };
    auto item = [](HWND dlg, int id) { return GetDlgItem(dlg, id); };
    // The steps run in order on one dialog and nothing is undone between them. Each must differ
    // from the state the earlier ones left, or no message comes and the step fails. The focus
    // step, for example, names both 104, which loses the focus, and 106, which gains it.
    const Change changes[] = {
        {"text", [&](HWND d) { SetDlgItemTextA(d, 104, "www"); }, {104}, 104, "t", "www"},
        {"check", [&](HWND d) { CheckDlgButton(d, 101, BST_CHECKED); }, {101}, 101, "ck", 1},
        {"radio", [&](HWND d) { CheckDlgButton(d, 103, BST_CHECKED); }, {103}, 103, "ck", 1},
        {"edit caret", [&](HWND d) { SendMessageA(item(d, 104), EM_SETSEL, 1, 1); }, {104}, 104, "se", 1},
        {"list selection", [&](HWND d) { SendMessageA(item(d, 108), LB_SETCURSEL, 3, 0); }, {108}, 108, "sel", 3},
        {"list scrolled", [&](HWND d) { SendMessageA(item(d, 108), LB_SETTOPINDEX, 5, 0); }, {108}, 108, "top", 5},
        {"combo selection", [&](HWND d) { SendMessageA(item(d, 107), CB_SETCURSEL, 2, 0); }, {107}, 107, "sel", 2},
        {"disabled", [&](HWND d) { EnableWindow(item(d, 105), FALSE); }, {105}, 105, "e", false},
        {"focus", [&](HWND d) { SetFocus(item(d, 106)); }, {104, 106}, 106, "f", true},
        {"opened",
         [&](HWND d) {  // Pixels, 8 by 16 a cell: cells (2, 2) to (8, 3) of the framed dialog.
             CreateWindowExA(0, "BUTTON", "New", WS_CHILD | WS_VISIBLE, 16, 32, 48, 16, d, nullptr, nullptr, nullptr);
         },
         {},
         0,
         "t",
         "New"},
        {"dropped", [&](HWND d) { SendMessageA(item(d, 107), CB_SHOWDROPDOWN, TRUE, 0); }, {107}, 107, "dd", true},
    };
    Script s;
    s.then([&](Script& ui) {
        HWND dlg = ui.active();
        SceneChanges sent;
        // Sets the baseline. Without this the first step's message would not be a change from a
        // known scene.
        changeOf(sent, true);
        for (const Change& c : changes) {
            // Taken before the change, to show that the new window's id was not on the desktop
            // already.
            const auto before = describeDesktop();
            c.make(dlg);
            json msg = changeOf(sent);
            ASSERT_TRUE(msg.is_object()) << c.name;
            EXPECT_FALSE(msg["full"].get<bool>()) << c.name;
            EXPECT_EQ(msg["removed"], json::array()) << c.name;
            std::vector<uint64_t> want;
            for (int id : c.changed) want.push_back(idOf(GetDlgItem(dlg, id)));
            if (c.field == 0) {  // a new window: the one node not seen before
                ASSERT_EQ(msg["nodes"].size(), 1u) << c.name;
                EXPECT_FALSE(platform::ui::findNode(before, msg["nodes"][0]["id"])) << c.name;
                EXPECT_EQ(msg["nodes"][0][c.key], c.value) << c.name;
                // A cell is 4 units wide and 8 high, and the frame takes one cell on the left and
                // top. Pixels (16, 32) are cell (2, 2), so the place is ((2-1)*4, (2-1)*8) = (4,
                // 8). The 48 by 16 pixels are 6 by 1 cells, so the size is 24 by 8.
                EXPECT_EQ(msg["nodes"][0]["u"], json::array({4, 8, 24, 8})) << "made in cells: " << c.name;
                continue;
            }
            std::sort(want.begin(), want.end());
            EXPECT_EQ(nodeIds(msg), want) << c.name;
            const json* n = nodeOf(msg, idOf(GetDlgItem(dlg, c.field)));
            ASSERT_TRUE(n) << c.name;
            EXPECT_EQ((*n)[c.key], c.value) << c.name;
        }
        // The open list shows its rows, the highlight on the selection.
        const json full = changeOf(sent, true);
        const json& combo = *nodeOf(full, idOf(GetDlgItem(dlg, 107)));
        EXPECT_EQ(combo["rows"], json::array({"Anyone", "bob", "Admins"}));
        // Row 2 because the "combo selection" step above chose it before the list was dropped.
        EXPECT_EQ(combo["hot"], 2);
        // The list is closed and that change taken out of the way first, so the next message can
        // hold the removal alone.
        SendMessageA(GetDlgItem(dlg, 107), CB_SHOWDROPDOWN, FALSE, 0);
        changeOf(sent);

        // Control 106 still has the focus from the "focus" step, and even so no other window is
        // expected to be sent again.
        DestroyWindow(GetDlgItem(dlg, 106));
        json msg = changeOf(sent);
        EXPECT_EQ(msg["nodes"], json::array());
        EXPECT_EQ(msg["removed"].size(), 1u) << "a window gone is removed, and nothing else changes";
        ui.key(VK_ESCAPE);
    });
    runAll();
}

// A message box over the dialog comes as a new top-level window with its
// controls, the dialog below disabled, and goes as their removal.
TEST(SceneJson, AMessageBoxComesAndGoesWithItsWindows) {
    // These outlive the steps because each step carries on from the last: the baseline, the
    // dialog's handle and the box's ids are all used again later.
    SceneChanges sent;
    HWND dlg = nullptr;
    std::vector<uint64_t> boxIds;
    Script s;
    s.then([&](Script& ui) {
        dlg = ui.active();
        changeOf(sent, true);
        // Clicking 109 makes allProc open the message box, so the next step runs while that box is
        // up.
        ui.click(ui.find(109));
    });
    s.then([&](Script& ui) {
        json msg = changeOf(sent);
        HWND box = ui.active();
        // The order runs from the bottom window to the top one, with the box last, over its owner.
        EXPECT_EQ(msg["order"], json::array({idOf(dlg), idOf(box)}));
        EXPECT_EQ(msg["active"], idOf(box));
        const json& b = *nodeOf(msg, idOf(box));
        EXPECT_EQ(b["icon"], "question");
        EXPECT_TRUE(b["modal"].get<bool>());
        EXPECT_EQ(b["own"], idOf(dlg));
        EXPECT_FALSE(b["hints"].get<std::string>().empty());
        EXPECT_EQ((*nodeOf(msg, idOf(dlg)))["hints"], "") << "hints go with the active window";
        // Keeps the box and its controls. The dialog and its own controls can be in the same
        // message, since opening the box changes them too, and they must not be expected among the
        // removed.
        for (const json& n : msg["nodes"])
            if (n["id"] != idOf(dlg) && n["p"] != idOf(dlg)) boxIds.push_back(n["id"].get<uint64_t>());
        ui.key(VK_RETURN);
    });
    s.then([&](Script& ui) {
        json msg = changeOf(sent);
        // Only the expected side is sorted, so the message has to list the removed ids in
        // ascending order.
        std::sort(boxIds.begin(), boxIds.end());
        EXPECT_EQ(msg["removed"].get<std::vector<uint64_t>>(), boxIds);
        EXPECT_EQ(msg["order"], json::array({idOf(dlg)}));
        ui.key(VK_ESCAPE);
    });
    runAll();
}

// Handles no message, which leaves the pages to the default behaviour.
INT_PTR CALLBACK pageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The sheet's tabs and its pages, the page's controls where the template
// puts them.
TEST(SceneJson, ASheetSendsItsTabsAndPages) {
    Script s;
    s.then([](Script& ui) {
        SceneChanges sent;
        json msg = changeOf(sent, true);
        const json* tabs = nullptr;
        const json* page = nullptr;
        // The two pointers lead into `msg`, as `edit` does below, so they are used only before
        // `msg` is assigned again after the page is switched.
        for (const json& n : msg["nodes"]) {
            if (n["k"] == "tabs") tabs = &n;
            if (n["k"] == "page") page = &n;
        }
        ASSERT_TRUE(tabs && page);
        EXPECT_EQ((*tabs)["tabs"], json::array({"First", "Second"}));
        EXPECT_EQ((*tabs)["cur"], 0);
        EXPECT_EQ((*page)["p"], idOf(ui.active()));
        EXPECT_EQ((*page)["u"][2], 200) << "the template's size";
        EXPECT_GT((*page)["u"][1], (*tabs)["u"][1]) << "below the tabs, where the sheet put it";
        const json* edit = nodeOf(msg, idOf(ui.find(101)));
        ASSERT_TRUE(edit);
        EXPECT_EQ((*edit)["p"], (*page)["id"]);
        EXPECT_EQ((*edit)["u"], json::array({60, 10, 120, 12}));
        SendMessageA(ui.active(), PSM_SETCURSEL, 1, 0);
        msg = changeOf(sent);
        bool sawTabs = false;
        // One tabs node with the second tab current is enough; the other nodes in the message do
        // not matter here.
        for (const json& n : msg["nodes"]) sawTabs = sawTabs || (n["k"] == "tabs" && n["cur"] == 1);
        EXPECT_TRUE(sawTabs);
        EXPECT_FALSE(msg["removed"].empty()) << "the first page's controls are hidden";
        ui.key(VK_ESCAPE);
    });
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        // The two pages use the dialog templates 201 and 202.
        pages[i].pszTemplate = MAKEINTRESOURCEA(201 + i);
        pages[i].pfnDlgProc = pageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    // This flag says that `ppsp` is an array of page structures and not of page handles.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Sheet";
    h.nPages = 2;
    h.ppsp = pages;
    // The sheet is modal, so this returns once the script has pressed Esc, and `pages` stays alive
    // until then.
    PropertySheetA(&h);
}

// The help viewer sends the lines in view, and again as it scrolls.
TEST(SceneJson, TheHelpViewSendsItsLinesInView) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string file = "/tmp/scene_help_" + std::to_string(::getpid()) + ".txt";
    {
        // The inner block closes the stream, so the whole text is on disk before the viewer opens
        // it.
        std::ofstream out(file);
        for (int i = 0; i < 60; ++i) out << "Line " << i << "\n\n";
    }
    SceneChanges sent;
    // A copy of the node, not a pointer, because the message it came from is gone when the second
    // step compares with it.
    json help;
    Script s;
    s.then([&](Script& ui) {
        const json full = changeOf(sent, true);
        for (const json& n : full["nodes"])
            if (n["k"] == "help") help = n;
        ASSERT_TRUE(help.is_object());
        EXPECT_EQ(help["top"], 0);
        // Sixty texts with a blank line between each two make 60 + 59 = 119 lines; a blank line
        // after the last may count as one more.
        EXPECT_GE(help["n"].get<int>(), 119) << "every line counts, for the page's scroll bar";
        EXPECT_EQ(help["rows"][0], "Line 0");
        ui.key(VK_NEXT);
    });
    s.then([&](Script& ui) {
        json msg = changeOf(sent);
        const json* n = nodeOf(msg, help["id"].get<uint64_t>());
        ASSERT_TRUE(n);
        // Page Down moves by exactly the number of rows in view: if rows 0 to 19 were shown, the
        // new top is 20.
        EXPECT_EQ((*n)["top"], help["rows"].size());
        EXPECT_EQ((*n)["rows"].size(), help["rows"].size());
        ui.key(VK_ESCAPE);
    });
    // Returns when the script closes the viewer, so the file is removed only after it has been
    // used.
    EXPECT_TRUE(WinHelpA(nullptr, file.c_str(), HELP_FINDER, 0));
    std::remove(file.c_str());
}

// The find line sends what is typed and what its search found, as the
// terminal shows them.
TEST(SceneJson, TheFindLineSendsWhatItFound) {
    SceneChanges sent;
    // Returns a copy, so it can be called on a message that is only a temporary. A null json means
    // there is no find line.
    const auto findNodeOf = [&](const json& msg) -> json {
        for (const json& n : msg["nodes"])
            if (n["k"] == "find") return n;
        return json();
    };
    Script s;
    s.then([](Script& ui) {
        SetFocus(ui.find(108));
        ui.key('F', false, true);
        // Of "item 0" to "item 9" just one matches this, hence "1 of 1" below. The "x" typed next
        // makes it "item 3x", which matches none.
        ui.type("item 3");
    });
    s.then([&](Script& ui) {
        const json line = findNodeOf(changeOf(sent, true));
        ASSERT_TRUE(line.is_object());
        EXPECT_EQ(line["t"], "item 3");
        EXPECT_EQ(line["st"], "1 of 1");
        ui.type("x");
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(findNodeOf(changeOf(sent))["st"], "Not found");
        // The first Esc leaves the find line and the second closes the dialog.
        ui.key(VK_ESCAPE);
        ui.key(VK_ESCAPE);
    });
    runAll();
}

// A list shown from a source of a million items: describing it reads the
// rows in view and no others.
struct Million {
    // Counts the calls to millionText, so the test can tell how many rows were read.
    int reads = 0;
    std::string last;
};
int millionCount(void*) { return 1000000; }
// The text returned belongs to `last` and is good only until the next call, which overwrites it.
const char* millionText(void* c, int index, size_t* length) {
    auto* m = static_cast<Million*>(c);
    ++m->reads;
    m->last = "row " + std::to_string(index);
    *length = m->last.size();
    return m->last.c_str();
}

TEST(SceneJson, AListFromASourceIsReadOnlyInView) {
    Million m;
    // The first member is handed back to the callbacks as their `void*`, which is how millionText
    // finds the counter.
    ITEMSOURCE source{&m, millionCount, millionText, nullptr, nullptr};
    Script s;
    s.then([&](Script& ui) {
        HWND list = ui.find(108);
        SendMessageA(list, LB_SETSOURCE, 0, reinterpret_cast<LPARAM>(&source));
        SendMessageA(list, LB_SETTOPINDEX, 500000, 0);
        // Setting the source and scrolling may read rows as well, so the count starts again here
        // and covers the description alone.
        m.reads = 0;
        // Held in a variable because `n` points into it.
        const auto scene = describeDesktop();
        const auto* n = platform::ui::findNode(scene, idOf(list));
        ASSERT_TRUE(n);
        EXPECT_EQ(n->count, 1000000);
        ASSERT_EQ(n->rows.size(), static_cast<size_t>(n->cells.h));
        EXPECT_EQ(n->rows.front(), "row 500000");
        EXPECT_LE(m.reads, 2 * n->cells.h) << "each row in view read once or twice (length, text)";
        // Takes the source off the list before the dialog closes.
        SendMessageA(list, LB_SETSOURCE, 0, 0);
        ui.key(VK_ESCAPE);
    });
    runAll();
}

}  // namespace
