// RegEnumRoundsA: the journal's rounds for the application, each summed up
// in a line.

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

std::string commandText(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out.push_back(' ');
        const bool quote = w.empty() || w.find_first_of(" \t\"'") != std::string::npos;
        if (quote) out.push_back('"');
        for (char c : w) {
            if (quote && (c == '"' || c == '\\')) out.push_back('\\');
            out.push_back(c);
        }
        if (quote) out.push_back('"');
    }
    return out;
}

}  // namespace

// A summary reads the first changes of a round: enough for one line.
LONG RegEnumRoundsA(DWORD cMost, LPCSTR lpBase, REGROUNDPROCA lpfn, LPVOID lpContext) {
    using namespace platform::registry;
    if (!lpfn) return ERROR_INVALID_PARAMETER;
    std::vector<Round> rounds;
    if (LONG e = listRounds(cMost, rounds)) return e;
    constexpr size_t kSummed = 50;
    for (const Round& r : rounds) {
        Round again;
        std::vector<Change> first;
        if (LONG e = readRound(r.id, again, &first, kSummed)) return e;
        const std::string summary = summarize(first, r.changes, lpBase ? lpBase : "", false);
        const std::string command = commandText(r.command);
        REGROUNDA out{r.id, r.time, r.user.c_str(), command.c_str(), summary.c_str(), r.undoes, r.undoneBy != 0, r.cut};
        if (!lpfn(&out, lpContext)) break;
    }
    return ERROR_SUCCESS;
}
