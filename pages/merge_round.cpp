/*
 * Gathers the conflicts of one save round in a list shared by the whole program, then puts them to
 * the administrator in a single box. noteConflict fills the list; settleConflicts and
 * forgetConflicts empty it. The box names the other writer by searching the journal from the
 * stored merge base, so setMergeBase has to run before settleConflicts.
 */
#include "pages/merge_round.h"

#include <ctime>
#include <vector>

namespace {

std::vector<MergeConflict> noted;
int64_t base = 0;

constexpr size_t kLinesShown = 10;

// The program of a journal's command: its first word, without the folder.
std::string programOf(const char* command) {
    std::string word(command ? command : "");
    // Without a space, find gives npos and the whole command stays: "/opt/bin/tool -x" ends as
    // "tool", and a null command as "".
    word = word.substr(0, word.find(' '));
    const size_t slash = word.rfind('/');
    return slash == std::string::npos ? word : word.substr(slash + 1);
}

std::string localClock(int64_t milliseconds) {
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// Who made the other change and when, from the journal; a writer that
// bypassed it is named by nobody.
std::string whoChanged(const MergeConflict& c) {
    REGROUNDA round{};
    // An empty value name stands for the entry as a whole, so the lookup gets null instead of a
    // name.
    if (!RegFindRoundA(mergeBase(), c.key.c_str(), c.value.empty() ? nullptr : c.value.c_str(), &round) ||
        programOf(round.lpCommand).empty())
        return "another program";
    return programOf(round.lpCommand) + " at " + localClock(round.llTime);
}

std::string lineOf(const MergeConflict& c) {
    return c.what + ": yours " + c.mine + ", " + whoChanged(c) + ": " + c.theirs;
}

std::string question() {
    std::string text = noted.size() == 1
        ? "Another program changed what you changed:\n"
        : "Another program changed " + std::to_string(noted.size()) + " things you changed:\n";
    for (size_t i = 0; i < noted.size() && i < kLinesShown; ++i) text += lineOf(noted[i]) + "\n";
    // With 13 noted, ten lines are listed and this one says 3 more.
    if (noted.size() > kLinesShown) text += "\u2026 and " + std::to_string(noted.size() - kLinesShown) + " more\n";
    return text + "Save your versions (Yes), keep theirs (No), or go back to the sheet (Cancel)?";
}

}  // namespace

void noteConflict(MergeConflict conflict) { noted.push_back(std::move(conflict)); }

void forgetConflicts() { noted.clear(); }

size_t conflictsNoted() { return noted.size(); }

bool settleConflicts(HWND owner) {
    if (noted.empty()) return true;
    const int answer = MessageBoxA(owner, question().c_str(), "Configuration Changed", MB_YESNOCANCEL | MB_ICONWARNING);
    std::vector<MergeConflict> asked;
    // Emptied before the answer is acted on, so Cancel forgets the conflicts too, and a keepMine
    // that notes a new one cannot disturb the loop over asked.
    asked.swap(noted);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES)
        for (const MergeConflict& c : asked)
            if (c.keepMine) c.keepMine();
    return true;
}

int64_t mergeBase() { return base; }

void setMergeBase(int64_t round) { base = round; }
