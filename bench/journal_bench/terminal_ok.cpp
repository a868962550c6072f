#include "bench/journal_bench/terminal_ok.h"

#include "bench/editor_bench/keys.h"
#include "bench/editor_bench/terminal_run.h"
#include "bench/journal_bench/edits.h"

namespace {

using namespace keys;

// Messages a wrong key or a refused tree would bring up: any ends the run.
const std::vector<std::string> kMessages = {"Corrupted Registry", "already", "not saved", "Please enter"};
constexpr const char* kUserEditor = "New/Edit User";

std::string tabOf(const char* page) { return std::string("[") + page + "]"; }

void showPage(TerminalRun& t, const char* page) {
    t.press(
        kCtrlPageDown, [tab = tabOf(page)](const ScreenModel& s) { return s.shows(tab) && s.shows("Select"); }, page);
}

void addUser(TerminalRun& t) {
    t.press(
        "\t", [](const ScreenModel& s) { return !s.shows("Select"); }, "Tab to New");
    t.press(
        "\r", [](const ScreenModel& s) { return s.shows(kUserEditor); }, "New, its editor");
    t.press(
        std::string(kAddedUser) + "\t" + kAddedPassword,
        [](const ScreenModel& s) { return s.rowShows("Name:", kAddedUser) && s.shows("Password:"); }, "the user typed");
    t.press(
        "\r", [](const ScreenModel& s) { return !s.shows(kUserEditor) && s.shows(tabOf("Users")); }, "the editor's OK");
}

}  // namespace

double okThroughTerminal(const std::string& program, const std::string& hive) {
    TerminalRun t(program,
                  {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"KELVAD_REGISTRY", hive}},
                  80, 24, kMessages);
    t.started([](const ScreenModel& s) { return s.shows("[HTTP]") && s.shows("Esc Cancel"); }, "the sheet");
    for (const char* page : {"CGI", "Processes", "Logging"})
        t.press(
            kCtrlPageDown, [tab = tabOf(page)](const ScreenModel& s) { return s.shows(tab); }, page);
    showPage(t, "Paths");
    showPage(t, "Users");
    addUser(t);
    // The editor's OK leaves the focus on New: Ctrl+PgDn takes the next page
    // with the focus in its list, where Enter presses the sheet's OK.
    showPage(t, "Groups");
    showPage(t, "MIME");
    return t.pressToExit("\r", "OK of the sheet");
}
