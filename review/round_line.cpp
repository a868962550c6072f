#include "review/round_line.h"

#include <ctime>

#include "pages/registry_error.h"

namespace {

constexpr DWORD kRoundsShown = 100;

std::string localTime(int64_t ms) {
    // Floor division: a time before 1970 still falls in its own second.
    time_t seconds = static_cast<time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    struct tm parts {};
    localtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string orEmpty(LPCSTR text) { return text ? text : ""; }

BOOL CALLBACK collectRound(LPCREGROUNDA round, LPVOID context) {
    static_cast<std::vector<std::string>*>(context)->push_back(roundLine(*round));
    return TRUE;
}

// The rounds after `base`, each as a line, for the enumeration that
// stops at the first that is not (they come newest first).
struct Since {
    int64_t base;
    std::vector<std::string> lines;
};

BOOL CALLBACK collectSince(LPCREGROUNDA round, LPVOID context) {
    auto& since = *static_cast<Since*>(context);
    if (round->llId <= since.base) return FALSE;
    since.lines.push_back(roundLine(*round));
    return TRUE;
}

}  // namespace

// As kelvad-reg history lists a round: its marks in brackets after the
// command, then the summary.
std::string roundLine(const REGROUNDA& r) {
    std::string marks;
    auto mark = [&](const std::string& m) { marks += (marks.empty() ? "" : "; ") + m; };
    if (r.llUndoes) mark("undo of " + std::to_string(r.llUndoes));
    if (r.fUndone) mark("undone");
    if (r.fCut) mark("cut: undo is not possible for this round");
    std::string line =
        std::to_string(r.llId) + "  " + localTime(r.llTime) + "  " + orEmpty(r.lpUser) + "  " + orEmpty(r.lpCommand);
    if (!marks.empty()) line += "  [" + marks + "]";
    return line + "  \u2014  " + orEmpty(r.lpSummary);
}

std::vector<std::string> historyLines() {
    std::vector<std::string> lines;
    LONG read = RegEnumRoundsA(kRoundsShown, KELVAD_ROOT, collectRound, &lines);
    if (read != ERROR_SUCCESS)
        return {"The history could not be read: the registry answered error " + std::to_string(read) + "."};
    if (lines.empty()) lines.push_back("No rounds recorded.");
    return lines;
}

std::vector<std::string> roundLinesSince(int64_t base) {
    Since since{base, {}};
    if (RegEnumRoundsA(kRoundsShown, KELVAD_ROOT, collectSince, &since) != ERROR_SUCCESS) return {};
    return since.lines;
}
