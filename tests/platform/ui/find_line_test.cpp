// The find line, driven as a user would: Ctrl+F over a dialog's lists,
// typing, F3 and Shift+F3 round the matches, "Not found", Esc, and keys
// and clicks that close it and then do what they do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/front_end.h"
#include "platform/win32.h"
#include "tests/support/script.h"

namespace {

constexpr int LIST = 201, COMBO = 202, FIELD = 203;

std::vector<std::string> heard;  // the lists' selection changes, "201 1"

INT_PTR CALLBACK finderProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            // Sorted: apache beta.http Cache delta echo-http HTTPd nginx zeta.
            for (const char* name : {"nginx", "HTTPd", "apache", "Cache", "zeta", "beta.http", "delta", "echo-http"}) {
                SendDlgItemMessageA(h, LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
                SendDlgItemMessageA(h, COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            }
            SendDlgItemMessageA(h, LIST, LB_SETCURSEL, 2, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
            else if ((LOWORD(wp) == LIST && HIWORD(wp) == LBN_SELCHANGE) ||
                     (LOWORD(wp) == COMBO && HIWORD(wp) == CBN_SELCHANGE))
                heard.push_back(std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
            return TRUE;
    }
    return FALSE;
}

int selected(Script& s, int id = LIST) {
    return static_cast<int>(SendMessageA(s.find(id), id == LIST ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

// The bottom edge of the dialog, where the line lies, and the hint line.
std::string lineOf(Script& s) {
    for (const std::string& row : s.screen())
        if (row.find(" Find: ") != std::string::npos) return row;
    return "";
}

const std::string kSelChange = std::to_string(LIST) + " " + std::to_string(LBN_SELCHANGE);

TEST(FindLine, FindsAPartOfANameRoundTheListAndSaysWhereItIs) {
    heard.clear();
    Script s;
    struct Step {
        int vk;  // 0: type `text`
        bool shift;
        const char* text;
        int sel;
        const char* says;
    } const steps[] = {
        {0, false, "ht", 4, "2 of 3"},        // from the selected Cache on: echo-http
        {0, false, "TP", 4, "2 of 3"},        // "htTP" still there, letter case ignored
        {VK_F1 + 2, false, "", 5, "3 of 3"},  // F3: HTTPd
        {VK_RETURN, false, "", 1, "1 of 3"},  // Enter, round the end: beta.http
        {VK_F1 + 2, true, "", 5, "3 of 3"},   // Shift+F3, round the top
        {VK_F1 + 2, true, "", 4, "2 of 3"},  {0, false, "x", 4, "Not found"},  // the selection stays
        {VK_BACK, false, "", 4, "2 of 3"},                                     // "http" again, from where it is
        {VK_RETURN, true, "", 1, "1 of 3"},                                    // Shift+Enter goes back too
    };
    s.then([](Script& ui) {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), LIST);
        ui.key('F', false, true);
    });
    s.then([](Script& ui) {
        EXPECT_NE(lineOf(ui), "") << ui.screenText();
        EXPECT_TRUE(ui.shows("Enter/F3 Next  Shift+F3 Previous  Esc Close")) << ui.screenText();
        EXPECT_TRUE(platform::ui::quickEscape()) << "Esc only closes the line: the terminal need not wait long";
    });
    for (const Step& step : steps) {
        s.then([step](Script& ui) {
            if (step.vk) ui.key(step.vk, step.shift);
            else ui.type(step.text);
        });
        s.then([step](Script& ui) {
            EXPECT_EQ(selected(ui), step.sel) << step.text << " " << step.vk;
            EXPECT_NE(lineOf(ui).find(std::string(step.says) + " "), std::string::npos) << lineOf(ui);
        });
    }
    s.then([](Script& ui) { ui.key(VK_ESCAPE); });
    s.then([](Script& ui) {
        EXPECT_EQ(lineOf(ui), "") << "Esc closes the line";
        EXPECT_EQ(selected(ui), 1) << "and leaves the selection";
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), LIST) << "the focus back on the list";
        EXPECT_FALSE(platform::ui::quickEscape()) << "Esc cancels the dialog now";
        ui.key(VK_ESCAPE);  // now the dialog's
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, "FINDER", nullptr, finderProc, 0), IDCANCEL);
    // Each move of the selection told, as a click would tell it.
    EXPECT_EQ(heard, std::vector<std::string>(6, kSelChange));
}

TEST(FindLine, SearchesTheFocusedListOrTheFirstAndOtherKeysCloseItAndAct) {
    heard.clear();
    Script s;
    s.then([](Script& ui) {
        SetFocus(ui.find(COMBO));
        ui.key('F', false, true);
    });
    s.then([](Script& ui) { ui.type("ze"); });
    s.then([](Script& ui) {
        EXPECT_EQ(selected(ui, COMBO), 7) << "the focused list: the simple combo";
        EXPECT_EQ(ui.text(COMBO), "zeta") << "its field shows the item found";
        EXPECT_EQ(selected(ui), 2) << "the other list stays";
        ui.key(VK_UP);  // closes the line, then moves in the combo's list
    });
    s.then([](Script& ui) {
        EXPECT_EQ(lineOf(ui), "");
        EXPECT_EQ(selected(ui, COMBO), 6);
        SetFocus(ui.find(FIELD));
        ui.key('F', false, true);  // from a field: the first list
    });
    s.then([](Script& ui) { ui.type("NG"); });
    s.then([](Script& ui) {
        EXPECT_EQ(selected(ui), 6) << "nginx, in the list box";
        EXPECT_NE(lineOf(ui).find("1 of 1 "), std::string::npos) << lineOf(ui);
        ui.key(VK_TAB);  // closes, and Tab moves on from the field
    });
    s.then([](Script& ui) {
        EXPECT_EQ(lineOf(ui), "");
        EXPECT_EQ(GetFocus(), GetDlgItem(ui.active(), IDOK));
        ui.key('F', false, true);
    });
    s.then([](Script& ui) {
        EXPECT_NE(lineOf(ui), "");
        ui.clickText("Cancel");  // a click elsewhere closes the line, and presses
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, "FINDER", nullptr, finderProc, 0), IDCANCEL);
    const std::string comboChange = std::to_string(COMBO) + " " + std::to_string(CBN_SELCHANGE);
    EXPECT_EQ(heard, (std::vector<std::string>{comboChange, comboChange, kSelChange}));
}

}  // namespace
