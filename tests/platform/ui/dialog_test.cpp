// Modal dialogs from templates, driven by a script as a user would: the
// Tab order, radio groups, Enter, Esc, F1, nested dialogs and message boxes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/script.h"

namespace {

// Shared by the dialog procedure and the tests, and nothing empties it between dialogs, so a test
// that compares it clears it before opening one. Tests that only look at the screen leave their
// entries behind.
std::vector<std::string> events;  // what the dialog procedure saw, in order

// The low word of `wp` is the control's id and the high word its notification code, so a click on
// control 108 reads "command 108 0".
std::string command(WPARAM wp) { return "command " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)); }

// Fills the editor at the start, then ends it on OK or Cancel with that id as the result. The high
// word is not kept out of the result test by accident: Enter and Esc arrive as the same commands
// as the buttons, with 0 there.
INT_PTR CALLBACK editorProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const char* who : {"Anyone", "bob", "Admins"})
                SendDlgItemMessageA(h, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(who));
            // Index 0 counts in the list's own order. EnterOpensADropDownListAndChoosesInIt goes
            // one Down from here and expects "Anyone", which fits letter order (Admins, Anyone,
            // bob), not the order of adding.
            SendDlgItemMessageA(h, 106, CB_SETCURSEL, 0, 0);
            CheckDlgButton(h, 104, BST_CHECKED);
            // TRUE leaves the first focus to the dialog manager, which gives it to the first tab
            // stop; the Tab test counts from there.
            return TRUE;
        case WM_COMMAND:
            // BN_CLICKED is 0, while the combo's and edits' own notifications have other codes, so
            // focus changes and typing stay out of `events`.
            if (HIWORD(wp) == BN_CLICKED) events.push_back(command(wp));
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
            if (LOWORD(wp) == 108) {
                // Runs its own modal loop inside this message, so "box 1" (IDOK is 1) is recorded
                // only once the box closes, after "command 108 0".
                int answer = MessageBoxA(h, "Nested box over the editor", "Box", MB_OK | MB_ICONEXCLAMATION);
                events.push_back("box " + std::to_string(answer));
            }
            return TRUE;
        case WM_HELP: events.push_back("help"); return TRUE;
    }
    return FALSE;
}

// Returns only when the dialog has ended, so a test queues its steps on a Script first. Those
// steps may hold references to the test's locals, which outlive the call.
INT_PTR runEditor() { return DialogBoxParamA(nullptr, "EDITOR", nullptr, editorProc, 0); }

int focusedId() { return GetDlgCtrlID(GetFocus()); }

TEST(Dialog, TabAndShiftTabFollowTheTemplateOrder) {
    events.clear();
    Script s;
    std::vector<int> seen;
    // Eleven steps record the ten stops and the wrap: 1, 2, 101 to 108, then 1 again. The last Tab
    // leads to 2, which the twelfth step records before Shift+Tab steps back to 1.
    for (int i = 0; i < 11; ++i)
        s.then([&](Script& ui) {
            seen.push_back(focusedId());
            ui.key(VK_TAB);
        });
    s.then([&](Script& ui) {
        seen.push_back(focusedId());
        ui.key(VK_TAB, true);  // Shift+Tab from OK goes round to the last one
    });
    s.then([&](Script& ui) {
        seen.push_back(focusedId());
        ui.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), IDCANCEL);
    // The dialog opens on its first tab stop; statics and the group box are
    // passed over; after the last one comes the first again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 101, 102, 103, 104, 105, 106, 107, 108, 1, 2, 1}));
}

TEST(Dialog, ArrowsMoveAndCheckWithinARadioGroup) {
    Script s;
    s.then([](Script& ui) { ui.click(ui.find(104)); });
    // Each check stands in the step after the key or click it judges, here and in the tests below.
    s.then([](Script& ui) {
        EXPECT_EQ(focusedId(), 104);
        ui.key(VK_DOWN);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(focusedId(), 105);
        EXPECT_EQ(IsDlgButtonChecked(ui.active(), 105), 1u);
        EXPECT_EQ(IsDlgButtonChecked(ui.active(), 104), 0u) << "choosing CGI must clear None";
        ui.key(VK_DOWN);  // the group has two: round to the first
    });
    s.then([](Script& ui) {
        EXPECT_EQ(focusedId(), 104);
        EXPECT_EQ(IsDlgButtonChecked(ui.active(), 104), 1u);
        ui.key(VK_ESCAPE);
    });
    runEditor();
}

TEST(Dialog, EnterEscAndF1) {
    struct Case {
        const char* name;
        int focus;  // control to click first, 0 for none
        int key;
        INT_PTR result;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"Enter in an edit presses the default button", 101, VK_RETURN, IDOK, {"command 1 0"}},
        {"Enter on a push button presses it", 2, VK_RETURN, IDCANCEL, {"command 2 0"}},
        {"Esc cancels", 101, VK_ESCAPE, IDCANCEL, {"command 2 0"}},
    };
    for (const Case& c : cases) {
        events.clear();
        Script s;
        s.then([&](Script& ui) { ui.click(ui.find(c.focus)); });
        s.then([&](Script& ui) { ui.key(c.key); });
        EXPECT_EQ(runEditor(), c.result) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
    // F1 must leave the dialog open: "help" comes first, and the Esc of the second step still
    // finds a dialog to cancel.
    events.clear();
    Script s;
    s.then([](Script& ui) { ui.key(VK_F1); });
    s.then([](Script& ui) { ui.key(VK_ESCAPE); });
    runEditor();
    EXPECT_EQ(events, (std::vector<std::string>{"help", "command 2 0"})) << "F1 asks the dialog for help";
}

TEST(Dialog, EnterOpensADropDownListAndChoosesInIt) {
    Script s;
    s.then([](Script& ui) {
        // Seven stops on from 1: 2, 101, 102, 103, 104, 105, 106.
        for (int i = 0; i < 7; ++i) ui.key(VK_TAB);  // from OK to the "Group or User" list
    });
    s.then([](Script& ui) {
        ASSERT_EQ(focusedId(), 106);
        EXPECT_EQ(SendDlgItemMessageA(ui.active(), 106, CB_GETDROPPEDSTATE, 0, 0), 0);
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) {
        EXPECT_NE(SendDlgItemMessageA(ui.active(), 106, CB_GETDROPPEDSTATE, 0, 0), 0) << "Enter opens it";
        EXPECT_TRUE(ui.shows("bob")) << ui.screenText();
        ui.key(VK_DOWN);
        // Were this Enter to reach the default button too, the dialog would end with IDOK and the
        // IDCANCEL expected at the end would fail.
        ui.key(VK_RETURN);  // chooses, and the dialog stays
    });
    s.then([](Script& ui) {
        EXPECT_EQ(SendDlgItemMessageA(ui.active(), 106, CB_GETDROPPEDSTATE, 0, 0), 0);
        EXPECT_EQ(ui.text(106), "Anyone");
        ui.key(VK_ESCAPE);
    });
    EXPECT_EQ(runEditor(), IDCANCEL);
}

TEST(Dialog, AMessageBoxOverADialogIsModalAndGivesTheFocusBack) {
    events.clear();
    Script s;
    s.then([](Script& ui) { ui.click(ui.find(108)); });
    // The box is now the active window, while the editor's procedure still waits inside
    // MessageBoxA for its answer.
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Box");
        EXPECT_TRUE(ui.shows("Nested box over the editor")) << ui.screenText();
        EXPECT_TRUE(ui.shows("/!\\")) << "the exclamation icon shows as a sign";
        ui.clickAt(0, 0);  // outside the box: nothing happens
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "New/Edit Paths");
        EXPECT_EQ(focusedId(), 108) << "the focus is back where it was";
        // By the order in the Tab test, this goes from 108 back to 107, so the letters are aimed
        // at that control.
        ui.key(VK_TAB, true);
        ui.type("/docs");
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.text(107), "") << "typing went to the combo, which takes no text";
        ui.click(ui.find(102));
        ui.type("/docs");
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.text(102), "/docs");
        ui.key(VK_ESCAPE);
    });
    runEditor();
    EXPECT_EQ(events, (std::vector<std::string>{"command 108 0", "box 1", "command 2 0"}));
}

TEST(Dialog, TheEditorReadsAsAPersonExpects) {
    Script s;
    s.then([](Script& ui) {
        // Every label whole, and the controls beside their labels.
        for (const char* t : {"New/Edit Paths", "Local Path:", "HTTP Path:", "Allow Directory Listing", "Scripting",
                              "None", "CGI", "Group or User:", "Accessible Location:", "OK", "Cancel", "..."})
            EXPECT_TRUE(ui.shows(t)) << t << "\n" << ui.screenText();
        // The marks come from WM_INITDIALOG, which checks 104 (None) and leaves the check box and
        // CGI alone.
        EXPECT_TRUE(ui.shows("[ ] Allow Directory Listing")) << ui.screenText();
        EXPECT_TRUE(ui.shows("(*) None")) << ui.screenText();
        EXPECT_TRUE(ui.shows("( ) CGI")) << ui.screenText();
        ui.key(VK_ESCAPE);
    });
    runEditor();
}

// Never calls EndDialog, so only the quit can end this dialog. TRUE is returned for WM_INITDIALOG
// alone.
INT_PTR CALLBACK quittingProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && LOWORD(wp) == 108) PostQuitMessage(7);
    return msg == WM_INITDIALOG;
}

// A modal loop that takes WM_QUIT must post it again, or the program's outer loop would never
// learn of it. The dialog itself gives -1, as no EndDialog set a result.
TEST(Dialog, AQuitEndsTheModalLoopAndIsPostedAgain) {
    Script s;
    s.then([](Script& ui) { ui.click(ui.find(108)); });
    EXPECT_EQ(DialogBoxParamA(nullptr, "EDITOR", nullptr, quittingProc, 0), -1);
    MSG m;
    // GetMessageA returns 0 just for WM_QUIT, and `wParam` carries the exit code given to
    // PostQuitMessage. Taking it here also keeps the quit from the loops of later tests.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0) << "the quit reaches the next loop";
    EXPECT_EQ(m.wParam, 7u);
}

// No Script is made here, so there is nothing to show a window on: the dialog fails with -1, but
// the message box answers IDOK.
TEST(Dialog, WithoutAFrontEndNothingModalIsShown) {
    EXPECT_EQ(runEditor(), -1);
    EXPECT_EQ(MessageBoxA(nullptr, "no terminal", "Note", MB_OK), IDOK);  // said on stderr instead
}

}  // namespace
