#include "bench/editor_bench/terminal_walk.h"

#include <functional>
#include <tuple>

#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/keys.h"
#include "bench/editor_bench/terminal_find.h"
#include "bench/editor_bench/terminal_run.h"

namespace {

using namespace keys;

// The texts of the editor's message boxes that a wrong key or a refused
// tree would bring up instead of what was asked for: any of them ends the
// walk at once.
const std::vector<std::string> kMessages = {"Corrupted Registry", "already", "not saved", "must begin", "Please enter"};

std::string tabOf(const char* page) { return std::string("[") + page + "]"; }

// The keys that type the page's new entry, from the editor as it opens
// (the focus on its first control), and what the editor then shows.
struct Entry {
    std::string keys;
    std::function<bool(const ScreenModel&)> typed;
};

Entry entryFor(int p, const Added& a) {
    switch (p) {
        case 0:  // each editor opens with the focus in its first field
            return {a.local + "\t" + a.path, [a](const ScreenModel& s) {
                        return s.rowShows("Local Path:", a.local) && s.rowShows("HTTP Path:", a.path);
                    }};
        case 1:
            return {a.user + "\t" + a.password,
                    [a](const ScreenModel& s) { return s.rowShows("Name:", a.user) && s.shows("Password:"); }};
        case 2: return {a.group, [a](const ScreenModel& s) { return s.rowShows("Group Name:", a.group); }};
        default:
            return {a.mime + "\t" + a.description, [a](const ScreenModel& s) {
                        return s.rowShows("MIME Extension:", a.mime) && s.rowShows("MIME Description:", a.description);
                    }};
    }
}

}  // namespace

TerminalFigures walkTerminal(const std::string& program, const std::string& hive, const Plan& plan) {
    TerminalFigures f;
    TerminalRun t(program,
                  {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"KELVAD_REGISTRY", hive}},
                  80, 24, kMessages);
    f.start = t.started(
        [](const ScreenModel& s) { return s.shows(kSheetCaption) && s.shows("[HTTP]") && s.shows("Esc Cancel"); },
        "the sheet");
    for (const char* page : {"CGI", "Processes", "Logging"})
        t.press(
            kCtrlPageDown, [tab = tabOf(page)](const ScreenModel& s) { return s.shows(tab); }, page);

    for (int p = 0; p < kPages; ++p) {
        const ListPage& page = PAGES[p];
        TerminalFigures::Page& pf = f.page[p];
        const std::string tab = tabOf(page.tab), what = std::string(page.tab) + ": ";
        pf.show = t.press(
            kCtrlPageDown, [&](const ScreenModel& s) { return s.shows(tab) && s.shows("Select"); },
            (what + "the page, the focus in its list").c_str());
        // Each key moves the selection: the screen changes, the list keeps the focus.
        for (auto [key, figure, name] :
             {std::tuple{kDown, &pf.down, "Down"}, std::tuple{kPageDown, &pf.pageDown, "PgDn"}}) {
            const std::string before = t.screen().text();
            *figure = t.press(
                key, [&](const ScreenModel& s) { return s.text() != before && s.shows(tab) && s.shows("Select"); },
                (what + name + " in the list").c_str());
        }
        // Home and End move the caret in the list's field, which shows the
        // entry selected, the caret at its end.
        const int row = t.screen().cursorY(), end = t.screen().cursorX();
        t.press(
            kHome, [&](const ScreenModel& s) { return s.cursorY() == row && s.cursorX() < end; },
            (what + "Home in the list's field").c_str());
        const int start = t.screen().cursorX();
        pf.end = t.press(
            kEnd, [&](const ScreenModel& s) { return s.cursorY() == row && s.cursorX() > start; },
            (what + "End in the list's field").c_str());
        runWalk(t, findWalk(plan.find[p], Typing::Field, pf.find, what), TerminalView(t.screen(), row, start));
        runWalk(t, moveWalk(plan.find[p], pf.moves, what), TerminalView(t.screen(), row, start));
        t.press(
            std::string(kEraseField, kBackspace),
            [&](const ScreenModel& s) { return s.cursorY() == row && s.cursorX() == start; },
            (what + "the list's field emptied").c_str());
        const std::string& last = plan.last[p];
        const std::string tail = last.substr(last.size() > 10 ? last.size() - 10 : 0);
        pf.last = t.press(
            last, [&](const ScreenModel& s) { return s.cursorY() == row && s.cursorX() > start && s.shows(tail); },
            (what + "the last name typed").c_str());
        // The focus leaves the list for New (shown in colour, and in brackets
        // where the button has room for them).
        t.press(
            "\t", [&](const ScreenModel& s) { return s.shows(tab) && !s.shows("Select"); },
            (what + "Tab to New").c_str());
        auto editorOpen = [&](const ScreenModel& s) { return s.shows(page.editor); };
        auto editorClosed = [&](const ScreenModel& s) { return !s.shows(page.editor) && s.shows(tab); };
        // The long lists of the path editor and the group editor, as the editor opens.
        auto findInEditor = [&]() {
            if (p == kPathsPage)
                runWalk(t, dropDownWalk(plan.who, f.whoOpen, f.who, what + "Authorized User: "),
                        TerminalView(t.screen(), "Group or User:"));
            else if (p == kGroupsPage)
                runWalk(t, membersWalk(plan.members, f.members, what + "the editor's users: "),
                        TerminalView(t.screen()));
        };
        if (plan.full[p]) {
            // New only says the list is full; the editor is opened with
            // Edit on the last entry, and its OK changes nothing.
            pf.open = t.press(
                "\r", [](const ScreenModel& s) { return s.shows(kListFull); }, (what + "New, its message").c_str());
            t.press(
                "\r", [&](const ScreenModel& s) { return !s.shows(kListFull) && s.shows(tab); },
                (what + "the message closed").c_str());
            t.press(
                "\t", [&](const ScreenModel& s) { return s.shows(tab) && !s.shows("Select"); },
                (what + "Tab to Edit").c_str());
            t.press("\r", editorOpen, (what + "Edit, its editor").c_str());
            findInEditor();
            pf.escape = t.press(kEsc, editorClosed, (what + "Esc in the editor").c_str());
            // The focus is back in the list: past New to Edit.
            t.press(
                "\t\t", [&](const ScreenModel& s) { return s.shows(tab) && !s.shows("Select"); },
                (what + "Tab to Edit again").c_str());
            t.press("\r", editorOpen, (what + "Edit again").c_str());
            pf.close = t.press("\r", editorClosed, (what + "the editor's OK").c_str());
            continue;
        }
        // Esc first, then the entry: once it is added, a list at its most
        // (99,999 mappings) opens no editor.
        pf.open = t.press("\r", editorOpen, (what + "New, its editor").c_str());
        findInEditor();
        pf.escape = t.press(kEsc, editorClosed, (what + "Esc in the editor").c_str());
        // The focus is back in the list: Tab to New.
        t.press(
            "\t", [&](const ScreenModel& s) { return s.shows(tab) && !s.shows("Select"); },
            (what + "Tab to New again").c_str());
        t.press("\r", editorOpen, (what + "New again").c_str());
        Entry entry = entryFor(p, plan.added);
        t.press(entry.keys, entry.typed, (what + "the entry typed").c_str());
        pf.close = t.press("\r", editorClosed, (what + "the editor's OK").c_str());
    }
    // Back to the list, past New (and Edit, where the editor was opened with
    // it), so that Enter presses the sheet's default button, OK.
    for (int back = 0; !t.screen().shows("Select"); ++back) {
        if (back == 3) die("through the terminal: Shift+Tab did not lead back to the list\n" + t.screen().text());
        t.press(
            kShiftTab, [](const ScreenModel& s) { return s.shows(tabOf(PAGES[kPages - 1].tab)); },
            "Shift+Tab back to the list");
    }
    f.exit = t.pressToExit("\r", "OK of the sheet");
    return f;
}
