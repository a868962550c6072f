// The property sheet as the pages see it: which notifications arrive, in
// which order, for OK, Cancel, Apply and Help; pages made when first shown;
// each round one registry batch, saved whole or not at all.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "tests/support/hive_lock.h"
#include "tests/support/script.h"
#include "tests/support/temp_hive.h"

namespace {

// Control ids by which the tests find the tab strip and the Apply button. Both belong to the sheet
// itself, not to a page.
constexpr int kTabs = 0x3020, kApply = 0x3021;
// The log that the tests compare whole and in order, so an extra, missing or misplaced
// notification fails them. pageProc and pageCallback append to it. It outlives a single sheet, so
// a test that runs several sheets and checks the log must clear it before each one.
std::vector<std::string> events;
bool refuseSecond = false;  // the second page answers PSNRET_INVALID
bool quitOnOk = false;      // the first page asks to quit on OK, as the last page of a round does

// The name comes from the template id that WM_INITDIALOG stores in the window's user data. Until
// then the id is 0 and the answer is "?", which is also what a page made from template 205 gets.
const char* pageName(HWND h) {
    int id = static_cast<int>(GetWindowLongPtrA(h, GWLP_USERDATA));
    return id == 201 ? "First" : id == 202 ? "Second" : id == 203 ? "Third" : "?";
}

// Saves the first page's name field, as a settings page does.
void saveFirst(HWND page) {
    // The buffer takes at most 63 characters and the terminator. The value is written without its
    // terminator, so "initial" is stored as 7 bytes, and stored() relies on the byte count alone.
    // Whether the write lasts is not decided here: a round that fails, or a review, takes it back.
    char name[64];
    GetDlgItemTextA(page, 101, name, sizeof name);
    HKEY k;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(strlen(name)));
    RegCloseKey(k);
}

// One procedure serves all the pages and tells them apart by pageName(). It logs each notification
// before acting on it, so a page that refuses still shows in the log as having been asked.
INT_PTR CALLBACK pageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            // For a page of a property sheet, lParam of WM_INITDIALOG points to the page's
            // PROPSHEETPAGEA, which is how the shared procedure learns the template it was made
            // from.
            auto* p = reinterpret_cast<PROPSHEETPAGEA*>(lp);
            // Filled before the page knows its name, so that filling it is
            // not taken for a change.
            if (p->pszTemplate == MAKEINTRESOURCEA(201)) SetDlgItemTextA(h, 101, "initial");
            // From here on pageName() knows the page, so the line must come before the event is
            // logged, or the log would read "? init".
            SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p->pszTemplate));
            events.push_back(std::string(pageName(h)) + " init");
            return TRUE;
        }
        case WM_COMMAND:
            // Changed while its field differs from what it was filled with.
            if (std::string(pageName(h)) == "First" && LOWORD(wp) == 101 && HIWORD(wp) == EN_CHANGE) {
                // Compares with the text the field was filled with instead of counting keystrokes.
                // Typing "x" gives "initialx" and reports a change; deleting it gives "initial"
                // again and withdraws the report.
                char text[64];
                GetDlgItemTextA(h, 101, text, sizeof text);
                UINT said = std::strcmp(text, "initial") == 0 ? PSM_UNCHANGED : PSM_CHANGED;
                // The parent of a page is the sheet. The page passes its own handle because the
                // sheet keeps track of changes page by page.
                SendMessageA(GetParent(h), said, reinterpret_cast<WPARAM>(h), 0);
            }
            return TRUE;
        case WM_NOTIFY: {
            // The notification code selects the case. For PSN_APPLY, lParam tells OK (1) from
            // Apply (0), and the log keeps that number, as in "First apply 1".
            auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
            std::string name = pageName(h);
            switch (n->hdr.code) {
                case PSN_APPLY:
                    events.push_back(name + " apply " + std::to_string(n->lParam));
                    if (name == "First") saveFirst(h);
                    // Asks to quit only when lParam is nonzero, so pressing Apply never does. The
                    // save comes first and the request is made before the later pages have
                    // answered, which lets a test have the round fail afterwards.
                    if (name == "First" && quitOnOk && n->lParam) PostQuitMessage(0);
                    // The return value of a dialog procedure only says that the message was
                    // handled. The answer itself goes into DWLP_MSGRESULT, and the TRUE returned
                    // below makes it count.
                    if (name == "Second" && refuseSecond) SetWindowLongPtrA(h, DWLP_MSGRESULT, PSNRET_INVALID);
                    return TRUE;
                case PSN_QUERYCHANGES:
                    events.push_back(name + " query");
                    // Runs the same save as PSN_APPLY, so a review sees exactly the writes that an
                    // apply would make. The sheet, not the page, sees to it that they do not last.
                    if (name == "First") {
                        saveFirst(h);
                        // A page that says so while it saves: no change of the user's.
                        SendMessageA(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
                    }
                    if (name == "Second" && refuseSecond) SetWindowLongPtrA(h, DWLP_MSGRESULT, PSNRET_INVALID);
                    return TRUE;
                case PSN_RESET: events.push_back(name + " reset"); return TRUE;
                case PSN_HELP: events.push_back(name + " help"); return TRUE;
            }
            return FALSE;
        }
    }
    // FALSE leaves a message the page does not handle to the default handling of dialogs.
    return FALSE;
}

// Shows pages 201 to 203 and returns only when the sheet has closed, so a test must queue all its
// script steps before calling it. The page array can live on the stack for the same reason. The
// tests expect 1 once something was saved, even if Cancel ended the sheet later, and 0 otherwise.
INT_PTR runSheet() {
    PROPSHEETPAGEA pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_HASHELP;
        pages[i].pszTemplate = MAKEINTRESOURCEA(201 + i);
        pages[i].pfnDlgProc = pageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    // PSH_PROPTITLE adds to the caption, which is why the tests look for "Test Server Properties"
    // and not "Test Server".
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    h.pszCaption = "Test Server";
    h.nPages = 3;
    h.ppsp = pages;
    return PropertySheetA(&h);
}

std::string stored() {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, KEY_READ, &k)) return "<none>";
    char buf[64] = {};
    DWORD size = sizeof buf - 1;
    LONG e = RegQueryValueExA(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    // Takes exactly the number of bytes reported, since saveFirst() stores no terminator.
    return e ? "<none>" : std::string(buf, size);
}

// Gives every test a temporary hive and puts the file's globals back to their defaults, because
// they would otherwise carry over from the test before. The counter of reviews is not among them;
// its test resets it.
class Sheet : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        events.clear();
        refuseSecond = false;
        quitOnOk = false;
    }
};

// Each case drives a whole sheet and checks its result, its log and the hive. Pages never shown
// get no notification: after one Ctrl+PgDn and OK the log holds First and Second, and nothing of
// Third.
TEST_F(Sheet, RoundsNotifyTheShownPagesInOrder) {
    struct Case {
        const char* name;
        std::vector<std::function<void(Script&)>> steps;
        INT_PTR result;
        std::vector<std::string> events;
        std::string stored;
    };
    // These helpers return steps that run later, inside the sheet, so they capture their arguments
    // by value.
    auto key = [](int vk, bool ctrl = false) { return [=](Script& s) { s.key(vk, false, ctrl); }; };
    auto clickOn = [](const char* t) { return [=](Script& s) { s.clickText(t); }; };
    const Case cases[] = {
        {"OK at once", {key(VK_RETURN)}, 1, {"First init", "First apply 1"}, "initial"},
        {"Cancel at once", {clickOn("Cancel")}, 0, {"First init", "First reset"}, "<none>"},
        {"Esc is Cancel", {key(VK_ESCAPE)}, 0, {"First init", "First reset"}, "<none>"},
        {"the close box is Cancel", {[](Script& s) { s.clickCloseBox(); }}, 0, {"First init", "First reset"}, "<none>"},
        {"a page visited, then OK",
         {key(VK_NEXT, true), key(VK_RETURN)},
         1,
         {"First init", "Second init", "First apply 1", "Second apply 1"},
         "initial"},
        {"Help goes to the current page",
         {key(VK_NEXT, true), clickOn("Help"), key(VK_ESCAPE)},
         0,
         {"First init", "Second init", "Second help", "First reset", "Second reset"},
         "<none>"},
    };
    for (const Case& c : cases) {
        platform::registry::closeHive();
        std::remove(path_.c_str());
        events.clear();
        Script s;
        for (auto& step : c.steps) s.then(step);
        EXPECT_EQ(runSheet(), c.result) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(stored(), c.stored) << c.name;
    }
}

TEST_F(Sheet, ApplyIsEnabledByAChangeAndDisabledBySaving) {
    Script s;
    // The effect of keys and clicks is checked in the step after the one that makes them. The
    // first step checks the untouched sheet, then appends "x"; End puts the caret behind
    // "initial", so the result is "initialx".
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.caption() == "Test Server Properties") << ui.caption();
        EXPECT_FALSE(ui.enabled(kApply)) << "nothing changed yet";
        ui.click(ui.find(101));
        ui.key(VK_END);
        ui.type("x");
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.enabled(kApply));
        ui.clickText("Apply");
    });
    s.then([](Script& ui) {
        EXPECT_FALSE(ui.enabled(kApply)) << "a successful apply disables it again";
        EXPECT_EQ(stored(), "initialx");
        EXPECT_EQ(ui.caption(), "Test Server Properties") << "Apply leaves the sheet open";
        ui.type("y");  // the focus stayed in the field
    });
    s.then([](Script& ui) { ui.clickText("Cancel"); });
    // The result is 1 although OK was never pressed, because the Apply round had already saved.
    EXPECT_EQ(runSheet(), 1);
    EXPECT_EQ(stored(), "initialx") << "Cancel writes nothing more";
    // The 0 marks the round as Apply's. Only the first page appears, since no other was shown.
    EXPECT_EQ(events, (std::vector<std::string>{"First init", "First apply 0", "First reset"}));
}

// Asks the active window, so it works only while the sheet is active and not while a message or
// question lies over it.
HWND currentPage(Script& s) { return reinterpret_cast<HWND>(SendMessageA(s.active(), PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Speaks for a page without touching its fields, and can name any window as the page. The message
// is sent, not posted, so its effect can be checked on the next line.
void say(Script& s, UINT message, HWND page) { SendMessageA(s.active(), message, reinterpret_cast<WPARAM>(page), 0); }

// The sheet keeps the set of pages that said they changed: Apply is enabled
// while it holds any.
TEST_F(Sheet, ApplyIsEnabledWhileSomePageIsChanged) {
    // The second page has no window until it is first shown. The first two steps therefore go to
    // it with Ctrl+PgDn and back with Ctrl+PgUp, collecting both handles on the way.
    HWND first = nullptr, second = nullptr;
    Script s;
    s.then([&](Script& ui) {
        first = currentPage(ui);
        ui.key(VK_NEXT, false, true);
    });
    s.then([&](Script& ui) {
        second = currentPage(ui);
        ui.key(VK_PRIOR, false, true);
    });
    s.then([&](Script& ui) {
        // The set goes from {first, second} to {second} and then to empty. A plain flag would
        // already be cleared by the first PSM_UNCHANGED and fail the check that follows.
        say(ui, PSM_CHANGED, first);
        say(ui, PSM_CHANGED, second);
        say(ui, PSM_UNCHANGED, first);
        EXPECT_TRUE(ui.enabled(kApply)) << "the second page is still changed";
        say(ui, PSM_UNCHANGED, second);
        EXPECT_FALSE(ui.enabled(kApply));
        // The tab strip is a window of the sheet but not one of its pages, so the sheet must
        // ignore what is said in its name.
        say(ui, PSM_CHANGED, ui.find(kTabs));
        EXPECT_FALSE(ui.enabled(kApply)) << "not a page of the sheet";
        ui.click(ui.find(101));
        ui.key(VK_END);
        ui.type("x");
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.enabled(kApply));
        ui.key(VK_BACK);
    });
    s.then([](Script& ui) {
        EXPECT_FALSE(ui.enabled(kApply)) << "typed back as it was";
        ui.key(VK_ESCAPE);
    });
    // With no page left in the set, Esc ends the sheet without asking. Were the question shown,
    // the log would not yet end with a reset.
    EXPECT_EQ(runSheet(), 0);
    EXPECT_EQ(events.back(), "Second reset") << "closed at once";
}

// With a page changed, Cancel, Esc and the close box ask first: No goes
// back to the sheet as it was, Yes ends it as Cancel does.
TEST_F(Sheet, CancelEscAndTheCloseBoxAskBeforeDiscardingEdits) {
    struct Way {
        const char* name;
        std::function<void(Script&)> close;
    };
    const Way ways[] = {
        {"Cancel", [](Script& s) { s.clickText("Cancel"); }},
        {"Esc", [](Script& s) { s.key(VK_ESCAPE); }},
        {"the close box", [](Script& s) { s.clickCloseBox(); }},
    };
    // Each way is used twice on the same sheet: the first time the question is answered with No,
    // the second time with Yes. The edit must survive the first and be gone after the second.
    for (const Way& w : ways) {
        events.clear();
        HWND focus = nullptr;
        Script s;
        s.then([](Script& ui) {
            ui.click(ui.find(101));
            ui.key(VK_END);
            ui.type("x");
        });
        s.then([&](Script& ui) {
            // Remembers the focus from before the question, to compare once No has led back to the
            // sheet.
            focus = GetFocus();
            w.close(ui);
        });
        s.then([&](Script& ui) {
            EXPECT_EQ(ui.caption(), "Pending Changes") << w.name;
            EXPECT_TRUE(ui.shows("Discard the unsaved changes to First?")) << w.name << "\n" << ui.screenText();
            EXPECT_TRUE(ui.shows("Yes") && ui.shows("No")) << ui.screenText();
            ui.clickText("No");
        });
        s.then([&](Script& ui) {
            EXPECT_EQ(ui.caption(), "Test Server Properties") << w.name;
            EXPECT_EQ(ui.text(101), "initialx") << w.name;
            EXPECT_TRUE(ui.enabled(kApply)) << w.name;
            // A click on Cancel took the focus there; Esc and the close box left it.
            if (std::string(w.name) != "Cancel") {
                EXPECT_EQ(GetFocus(), focus) << w.name;
            }
            w.close(ui);
        });
        s.then([](Script& ui) { ui.clickText("Yes"); });
        EXPECT_EQ(runSheet(), 0) << w.name;
        // A single reset in the log shows that answering No sent the page nothing.
        EXPECT_EQ(events, (std::vector<std::string>{"First init", "First reset"})) << w.name;
        EXPECT_EQ(stored(), "<none>") << w.name;
    }
}

// A tab and the close box act on the release of a click on them: a press
// that slides off to another tab, or off the box, does nothing.
TEST_F(Sheet, TabsAndTheCloseBoxActOnTheReleaseOnThem) {
    auto shown = [](Script& ui) {
        return std::string(pageName(reinterpret_cast<HWND>(SendMessageA(ui.active(), PSM_GETCURRENTPAGEHWND, 0, 0))));
    };
    // On the desktop; the strip shows "[First]|[Second]|[Third]".
    auto rectOf = [](HWND h) { return platform::ui::screenRect(platform::ui::windowOf(h)); };
    // Filled in by the first step, when the strip exists, and read by the later ones through at().
    // It is declared outside the steps so that it lasts between them.
    platform::ui::Rect tabs;
    // Columns count from the left end of the strip. "[First]" takes 0 to 6, the bar 7, "[Second]"
    // 8 to 15, the next bar 16 and "[Third]" 17 to 23, so 9 and 10 lie on Second and 18 on Third.
    auto at = [&](int column) { return POINT{tabs.x + column, tabs.y}; };
    Script s;
    s.then([&](Script& ui) {
        tabs = rectOf(ui.find(kTabs));
        ui.pressAt(at(9).x, at(9).y);  // on Second
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(shown(ui), "First") << "the press went to the page";
        ui.moveTo(at(18).x, at(18).y);
        ui.releaseAt(at(18).x, at(18).y);  // on Third
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(shown(ui), "First");
        // Press and release fall on different cells of the same tab. That still counts as a click:
        // the tab matters, not the cell.
        ui.pressAt(at(9).x, at(9).y);
        ui.releaseAt(at(10).x, at(10).y);
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(shown(ui), "Second");
        const platform::ui::Rect r = rectOf(ui.active());
        // Three columns in from the right end of the top row lies the close box. The release in
        // the next step is five columns further left, off the box.
        ui.pressAt(r.x + r.w - 3, r.y);
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(ui.caption(), "Test Server Properties") << "closed on the press";
        const platform::ui::Rect r = rectOf(ui.active());
        ui.releaseAt(r.x + r.w - 8, r.y);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Test Server Properties");
        ui.clickCloseBox();
    });
    EXPECT_EQ(runSheet(), 0);
    // Third was never made, so the release over its tab did not show it even for a moment.
    EXPECT_EQ(events, (std::vector<std::string>{"First init", "Second init", "First reset", "Second reset"}));
}

// The question names the changed pages in the order of their tabs.
TEST_F(Sheet, TheQuestionNamesTheChangedPages) {
    // Pages are numbered from 0 and listed in the order they report. {2, 0} has Third report
    // before First, yet the question must say "First and Third".
    struct Case {
        std::vector<int> changed;  // pages, in the order they say so
        const char* question;
    };
    const Case cases[] = {
        {{2, 0}, "Discard the unsaved changes to First and Third?"},
        {{1, 2, 0}, "Discard the unsaved changes to First, Second and Third?"},
    };
    for (const Case& c : cases) {
        std::vector<HWND> pages;
        Script s;
        // Visits all three pages before any of them reports a change, because a page gets its
        // window only when it is first shown.
        for (int i = 0; i < 3; ++i)
            s.then([&](Script& ui) {
                pages.push_back(currentPage(ui));
                ui.key(VK_NEXT, false, true);
            });
        s.then([&](Script& ui) {
            for (int i : c.changed) say(ui, PSM_CHANGED, pages[static_cast<size_t>(i)]);
            ui.key(VK_ESCAPE);
        });
        s.then([&](Script& ui) {
            EXPECT_TRUE(ui.shows(c.question)) << ui.screenText();
            ui.key(VK_RETURN);  // No, the default: a stray Enter loses nothing
        });
        // No leaves the changed pages as they were, so the second Esc must bring up the same
        // question word for word.
        s.then([&](Script& ui) {
            EXPECT_FALSE(ui.shows(c.question)) << ui.screenText();
            ui.key(VK_ESCAPE);
        });
        s.then([&](Script& ui) {
            EXPECT_TRUE(ui.shows(c.question)) << ui.screenText();
            ui.key(VK_TAB);  // to Yes
            ui.key(VK_RETURN);
        });
        EXPECT_EQ(runSheet(), 0) << c.question;
    }
}

// The first page saves and asks to quit before the second one refuses, so the failed round has
// both a write and a quit to undo. The second OK runs with the refusal lifted and must then keep
// both.
TEST_F(Sheet, ARefusingPageWritesNothingAndKeepsTheSheetOpen) {
    refuseSecond = true;
    quitOnOk = true;  // asked during the failed round: must be dropped, or the sheet would close
    Script s;
    s.then([](Script& ui) { ui.key(VK_NEXT, false, true); });
    s.then([](Script& ui) { ui.key(VK_RETURN); });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Registry Error");
        EXPECT_TRUE(ui.shows("not saved")) << ui.screenText();
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Test Server Properties") << "the sheet stays open";
        EXPECT_EQ(stored(), "<none>") << "the first page's save was rolled back";
        refuseSecond = false;
        ui.key(VK_RETURN);
    });
    EXPECT_EQ(runSheet(), 1);
    EXPECT_EQ(stored(), "initial");
    // GetMessageA returns 0 for WM_QUIT. Fetching it here also takes it off the queue, so it
    // cannot end the sheet of a later test.
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), 0) << "the quit of the saved round is waiting";
}

// From the tabs, Left and Right show the page beside, the first time as
// any other, and the focus stays on the tabs; Tab then goes into the page.
TEST_F(Sheet, LeftAndRightOnTheTabsChangeThePageAndKeepTheFocusThere) {
    std::vector<std::string> seen;
    // Records the page shown together with whether the focus is on the tabs, so one comparison at
    // the end covers both.
    auto look = [&](Script& s) {
        HWND page = reinterpret_cast<HWND>(SendMessageA(s.active(), PSM_GETCURRENTPAGEHWND, 0, 0));
        seen.push_back(std::string(pageName(page)) + (GetDlgCtrlID(GetFocus()) == kTabs ? " tabs" : " elsewhere"));
    };
    Script s;
    s.then([](Script& ui) { ui.click(ui.find(kTabs)); });  // on the first tab
    // Each step looks first and presses its key afterwards, so an entry shows the result of the
    // key before it. Four keys give five entries, the last taken in the step after the loop. The
    // key is captured by value because the loop is over when the steps run.
    for (int vk : {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT})
        s.then([&look, vk](Script& ui) {
            look(ui);
            ui.key(vk);
        });
    s.then([&look](Script& ui) {
        look(ui);
        ui.key(VK_TAB);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
        EXPECT_STREQ(pageName(GetParent(GetFocus())), "First");
        ui.key(VK_ESCAPE);
    });
    runSheet();
    EXPECT_EQ(seen, (std::vector<std::string>{"First tabs", "Second tabs", "Third tabs", "Second tabs", "First tabs"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"First init", "Second init", "Third init", "First reset", "Second reset",
                                        "Third reset"}));
}

// The cells drawn in a focus look, and those of the page shown in the tab
// strip, as a terminal is handed them.
struct Focused {
    std::vector<platform::ui::Point> focus, shownTab;
};
// Paints the desktop onto a canvas of its own and sorts the cells by their look, so the test
// judges what is drawn and not which window holds the focus.
Focused focusedCells() {
    using platform::ui::Look;
    platform::ui::Canvas c(80, 24);
    platform::ui::paintDesktop(c);
    Focused out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Look l = c.at(x, y).look;
            if (l == Look::FieldFocused || l == Look::ButtonFocused || l == Look::SelectedFocused)
                out.focus.push_back({x, y});
            if (l == Look::TabCurrent) out.shownTab.push_back({x, y});
        }
    return out;
}

// Only the control with the focus is drawn focused: the page shown has a
// look of its own until the tab strip itself takes the focus.
TEST_F(Sheet, OneControlOnTheScreenLooksFocused) {
    // An empty list counts as a failure; otherwise a screen with nothing drawn focused would pass.
    auto allIn = [](const std::vector<platform::ui::Point>& cells, HWND h) {
        const platform::ui::Rect r = platform::ui::screenRect(platform::ui::windowOf(h));
        for (const auto& p : cells)
            if (!r.contains(p)) return false;
        return !cells.empty();
    };
    Script s;
    s.then([&](Script& ui) {
        SetFocus(ui.find(101));
        const Focused f = focusedCells();
        EXPECT_TRUE(allIn(f.focus, ui.find(101))) << ui.screenText();
        EXPECT_TRUE(allIn(f.shownTab, ui.find(kTabs))) << "the page shown keeps its own look";
        ui.click(ui.find(kTabs));
    });
    s.then([&](Script& ui) {
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), kTabs);
        const Focused f = focusedCells();
        EXPECT_TRUE(allIn(f.focus, ui.find(kTabs))) << "the focus on the strip shows there alone";
        // With the focus on the strip, the tab of the shown page is drawn in a focus look, so no
        // cell with the TabCurrent look remains.
        EXPECT_TRUE(f.shownTab.empty());
        ui.key(VK_ESCAPE);
    });
    runSheet();
}

// Logs the life of a page's description next to the events of its window. Any message other than
// PSPCB_CREATE is written as "release". The 1 returned matters for PSPCB_CREATE, where 0 would
// keep the page from being made.
UINT CALLBACK pageCallback(HWND, UINT msg, PROPSHEETPAGEA* p) {
    events.push_back(std::string(msg == PSPCB_CREATE ? "create " : "release ") +
                     std::to_string(reinterpret_cast<ULONG_PTR>(p->pszTemplate)));
    return 1;
}

TEST_F(Sheet, PagesAreMadeWhenFirstShownAndReleasedAtTheEnd) {
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        // PSP_HASHELP is left out here, unlike in runSheet(), and that is why the Help button is
        // expected to be disabled.
        pages[i].dwFlags = PSP_USECALLBACK;
        pages[i].pszTemplate = MAKEINTRESOURCEA(201 + i);
        pages[i].pfnDlgProc = pageProc;
        pages[i].pfnCallback = pageCallback;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Sheet";
    h.nPages = 2;
    h.ppsp = pages;
    Script s;
    s.then([](Script& ui) {
        // Nothing of 202 is in the log yet: its callback and its window both wait for the click on
        // its tab.
        EXPECT_EQ(events, (std::vector<std::string>{"create 201", "First init"}));
        EXPECT_FALSE(ui.enabled(IDHELP)) << "no page asked for the Help button";
        ui.clickText("Second");  // a click on the tab
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.shows("[x] Enabled") || ui.shows("[ ] Enabled")) << ui.screenText();
        ui.key(VK_ESCAPE);
    });
    PropertySheetA(&h);
    // The releases come after the reset of the last page, not each after its own page's reset.
    EXPECT_EQ(events,
              (std::vector<std::string>{"create 201", "First init", "create 202", "Second init", "First reset",
                                        "Second reset", "release 201", "release 202"}));
}

// The hive starts with "old" while the field starts with "initial", so the two values show whether
// a round wrote anything. The first OK meets the lock and fails; the second, after the release,
// saves the same edit.
TEST_F(Sheet, AHiveThatCannotBeWrittenLosesNoEdit) {
    HKEY k;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 3);
    RegCloseKey(k);
    // Closes the test's own connection after the setup, so that the lock can be taken on the file
    // from outside.
    platform::registry::closeHive();
    ShortBusyTimeout armed;  // the lock is held until it fires
    HiveLock lock(path_);
    Script s;
    s.then([](Script& ui) {
        ui.click(ui.find(101));
        ui.key(VK_END);
        ui.type("!");
    });
    s.then([](Script& ui) { ui.key(VK_RETURN); });  // OK: waits out the lock, then fails
    s.then([&](Script& ui) {
        EXPECT_EQ(ui.caption(), "Registry Error");
        EXPECT_TRUE(ui.shows("locked")) << ui.screenText();
        ui.key(VK_RETURN);
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(ui.caption(), "Test Server Properties");
        EXPECT_EQ(ui.text(101), "initial!") << "the edit is still there";
        // The lock goes before the hive is read back and before OK is pressed again, as both need
        // the file.
        lock.release();
        EXPECT_EQ(stored(), "old");
        ui.key(VK_RETURN);
    });
    EXPECT_EQ(runSheet(), 1);
    EXPECT_EQ(stored(), "initial!");
    // Two applies and no reset: the failed round left the page alive, and the second OK asked it
    // afresh.
    EXPECT_EQ(events, (std::vector<std::string>{"First init", "First apply 1", "First apply 1"}));
}

// Page 205 is the widest used here. Its labels and buttons are searched for as whole texts, so one
// cut short or painted over fails the test.
TEST_F(Sheet, APageOfTheWholeWidthReadsWhole) {
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.pszTemplate = MAKEINTRESOURCEA(205);
    page.pfnDlgProc = pageProc;
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Kelvad HTTP Server";
    h.nPages = 1;
    h.ppsp = &page;
    Script s;
    s.then([](Script& ui) {
        for (const char* t : {"Paths", "Path Info", "Local:", "Type:", "Listing:", "User/Group:", "Access Location:",
                              "New Path...", "Edit Path...", "Delete Path"})
            EXPECT_TRUE(ui.shows(t)) << t << "\n" << ui.screenText();
        ui.key(VK_ESCAPE);
    });
    PropertySheetA(&h);
}

// Of the keys with Ctrl the sheet takes Ctrl+PgDn and Ctrl+PgUp only:
// Ctrl+Home and Ctrl+End reach the list on the page.
TEST_F(Sheet, CtrlHomeAndCtrlEndReachAListOnAPage) {
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].pszTemplate = MAKEINTRESOURCEA(i == 0 ? 205 : 201);
        pages[i].pfnDlgProc = pageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Test Server";
    h.nPages = 2;
    h.ppsp = pages;
    // Control 101 is the list on page 205 but the name field on page 201, so this is meaningful
    // only while the first page is shown.
    auto selected = [](Script& s) { return SendMessageA(s.find(101), CB_GETCURSEL, 0, 0); };
    Script s;
    s.then([](Script& ui) {
        HWND paths = ui.find(101);
        // Adds 40 entries, "/path10" to "/path49", at indices 0 to 39. With two digits throughout,
        // the order of adding is also the alphabetical one, so Ctrl+End must select index 39,
        // "/path49".
        for (int i = 10; i < 50; ++i)
            SendMessageA(paths, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("/path" + std::to_string(i)).c_str()));
        SetFocus(paths);
        ui.key(VK_END, false, true);
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(selected(ui), 39);
        EXPECT_EQ(ui.text(101), "/path49");
        EXPECT_TRUE(ui.shows("/path49")) << ui.screenText();
        ui.key(VK_HOME, false, true);
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(selected(ui), 0);
        EXPECT_EQ(ui.text(101), "/path10");
        ui.key(VK_NEXT, false, true);
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.shows("Name:")) << "Ctrl+PgDn shows the next page\n" << ui.screenText();
        ui.key(VK_ESCAPE);
    });
    PropertySheetA(&h);
}

// What a review was handed: "kind key\\name old -> new" for each change.
struct Review {
    LRESULT answer = -1;
    std::vector<std::string> changes;
};

// Turns each change into one string, with null data or a null name shown as empty. A name going
// from "old" to "initialx" reads "5 SOFTWARE\Test\Name old -> initialx". The strings are copies,
// so they can be compared after the review is over.
BOOL CALLBACK collect(LPCREGCHANGEA c, LPVOID context) {
    auto bytes = [](const BYTE* p, DWORD n) { return p ? std::string(reinterpret_cast<const char*>(p), n) : ""; };
    static_cast<Review*>(context)->changes.push_back(
        std::to_string(c->dwKind) + " " + c->lpKey + "\\" + (c->lpName ? c->lpName : "") + " " +
        bytes(c->lpOldData, c->cbOldData) + " -> " + bytes(c->lpNewData, c->cbNewData));
    return TRUE;
}

// Sends the request with collect() as the callback and r as its context. The pointer to the local
// r is good because the message is answered before SendMessageA returns.
Review review(Script& s) {
    Review r;
    r.answer =
        SendMessageA(s.active(), PSM_QUERYCHANGES, reinterpret_cast<WPARAM>(collect), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Gives the id of the newest journalled round, so that a test can compare it before and after. It
// starts at -1 in case the call fails and sets nothing.
int64_t latestRound() {
    int64_t id = -1;
    EXPECT_EQ(platform::registry::latestRound(id), ERROR_SUCCESS);
    return id;
}

TEST_F(Sheet, AReviewHandsWhatApplyWouldWriteAndLeavesTheSheetAsItWas) {
    HKEY k;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 3);
    RegCloseKey(k);
    // Taken after the setup has written "old", so the later comparisons count only what the sheet
    // does.
    const int64_t round = latestRound();
    Script s;
    s.then([](Script& ui) {
        ui.click(ui.find(101));
        ui.key(VK_END);
        ui.type("x");
    });
    s.then([&](Script& ui) {
        HWND focus = GetFocus();
        // Reviews twice in a row: if the first left its batch open or its writes in place, the
        // second would not report the same single change from "old".
        for (int i = 0; i < 2; ++i) {
            Review r = review(ui);
            EXPECT_EQ(r.answer, TRUE);
            EXPECT_EQ(r.changes, std::vector<std::string>{"5 SOFTWARE\\Test\\Name old -> initialx"}) << "review " << i;
            EXPECT_EQ(stored(), "old") << "nothing written";
            EXPECT_EQ(latestRound(), round) << "nothing journalled";
            EXPECT_TRUE(ui.enabled(kApply));
            EXPECT_EQ(GetFocus(), focus);
            EXPECT_EQ(ui.text(101), "initialx");
        }
        ui.clickText("Apply");
    });
    s.then([&](Script& ui) {
        EXPECT_EQ(stored(), "initialx") << "the review's batch was ended: Apply writes";
        EXPECT_EQ(latestRound(), round + 1);
        EXPECT_FALSE(ui.enabled(kApply));
        // The page writes "initialx" over the same "initialx", and a write that changes nothing is
        // not reported.
        Review r = review(ui);
        EXPECT_EQ(r.answer, TRUE);
        EXPECT_TRUE(r.changes.empty()) << "all of it saved";
        EXPECT_FALSE(ui.enabled(kApply)) << "a page's PSM_CHANGED during the review is no change";
        ui.key(VK_ESCAPE);
    });
    EXPECT_EQ(runSheet(), 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"First init", "First query", "First query", "First apply 0", "First query",
                                        "First reset"}));
}

TEST_F(Sheet, ARefusingPageFailsItAndStaysWhereItWas) {
    // The second page must have been shown to be asked at all, so the script visits it and goes
    // back. The first page is then in front when the second one refuses.
    refuseSecond = true;
    Script s;
    s.then([](Script& ui) { ui.key(VK_NEXT, false, true); });
    s.then([](Script& ui) { ui.key(VK_PRIOR, false, true); });
    s.then([](Script& ui) {
        Review r = review(ui);
        EXPECT_EQ(r.answer, FALSE);
        // The first page had already saved its name when the second refused. Its change is still
        // not handed over: a review gives the changes of all the pages or none.
        EXPECT_TRUE(r.changes.empty());
        HWND page = reinterpret_cast<HWND>(SendMessageA(ui.active(), PSM_GETCURRENTPAGEHWND, 0, 0));
        EXPECT_STREQ(pageName(page), "First") << "the refusing page is not shown";
        EXPECT_EQ(ui.caption(), "Test Server Properties") << "no message";
        EXPECT_EQ(stored(), "<none>");
        ui.key(VK_ESCAPE);
    });
    EXPECT_EQ(runSheet(), 0);
    EXPECT_EQ(events,
              (std::vector<std::string>{"First init", "Second init", "First query", "Second query", "First reset",
                                        "Second reset"}));
}

int reviews = 0;

// Counts the requests for a review and answers 0 to every message. The check on the window passed
// in shows that it responds as a sheet.
int CALLBACK reviewCallback(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_REVIEW) {
        ++reviews;
        EXPECT_TRUE(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) << "given the sheet";
    }
    return 0;
}

// F2 and Ctrl+R reach the sheet's callback from a field, the tabs or a
// list; in a dialog the sheet opened they are that dialog's.
TEST_F(Sheet, F2AndCtrlRAskTheCallbackForAReview) {
    // Reset here because the fixture does not do it.
    reviews = 0;
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].pszTemplate = MAKEINTRESOURCEA(i == 0 ? 201 : 205);
        pages[i].pfnDlgProc = pageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    // PSH_USECALLBACK makes the sheet use pfnCallback; runSheet() sets neither.
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    h.pszCaption = "Test Server";
    h.nPages = 2;
    h.ppsp = pages;
    h.pfnCallback = reviewCallback;
    Script s;
    s.then([](Script& ui) {
        EXPECT_NE(ui.screen().back().find("F1 Help  F2 Review  Ctrl+PgDn/PgUp Page  Tab Field  Enter OK  Esc Cancel"),
                  std::string::npos)
            << ui.screenText();
        ui.click(ui.find(101));
        // VK_F1 + 1 is F2. This step adds two to the count, the one on the tabs adds a third with
        // F2, and Ctrl+R in the second page's list makes it four.
        ui.key(VK_F1 + 1);
        ui.key('R', false, true);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(reviews, 2) << "from a field";
        EXPECT_EQ(ui.text(101), "initial") << "no key typed";
        ui.click(ui.find(kTabs));
        ui.key(VK_F1 + 1);
        ui.key(VK_NEXT, false, true);
    });
    s.then([](Script& ui) {
        SetFocus(ui.find(101));  // the second page's list
        ui.key('R', false, true);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(reviews, 4) << "from the tabs and a list";
        ui.key(VK_PRIOR, false, true);
    });
    s.then([](Script& ui) {
        ui.click(ui.find(101));
        // The edit is there only to make Esc bring up the question, a dialog opened by the sheet,
        // where the same two keys must leave the count at four.
        ui.type("x");
        ui.key(VK_ESCAPE);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Pending Changes");
        ui.key(VK_F1 + 1);
        ui.key('R', false, true);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(reviews, 4) << "not from the question";
        EXPECT_EQ(ui.caption(), "Pending Changes");
        ui.clickText("Yes");
    });
    EXPECT_EQ(PropertySheetA(&h), 0);
}

// Looks at the painted screen and not at window positions, so a text of the sheet pushed off the
// 24 rows or covered by something else is found missing.
TEST_F(Sheet, TheSheetFitsEightyByTwentyFour) {
    Script s;
    s.then([](Script& ui) {
        const auto& rows = ui.screen();
        ASSERT_EQ(rows.size(), 24u);
        std::string all = ui.screenText();
        for (const char* t :
             {"Test Server Properties", "First", "Second", "Third", "Name:", "OK", "Cancel", "Apply", "Help"})
            EXPECT_NE(all.find(t), std::string::npos) << t << "\n" << all;
        ui.key(VK_ESCAPE);
    });
    runSheet();
}

}  // namespace
