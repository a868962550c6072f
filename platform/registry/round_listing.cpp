// The journal's rounds for the application: RegEnumRoundsA, each summed up
// in a line; RegLatestRoundA; RegFindRoundA, who changed a value since;
// what the windows' watch on other programs' commits asks.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry/journal.h"
#include "platform/registry/registry.h"
#include "platform/text/no_case.h"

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
        const std::string command = commandLine(r.command);
        REGROUNDA out{r.id, r.time, r.user.c_str(), command.c_str(), summary.c_str(), r.undoes, r.undoneBy != 0, r.cut};
        if (!lpfn(&out, lpContext)) break;
    }
    return ERROR_SUCCESS;
}

LONG RegCommittedRoundA(int64_t* lpId) {
    if (!lpId) return ERROR_INVALID_PARAMETER;
    *lpId = platform::registry::Journal::committed();
    return ERROR_SUCCESS;
}

namespace {

// The newest round at this program's first question, which the editor asks
// as it reads the tree: rounds after it and not its own are others'. -1
// before it is asked.
int64_t firstSeen = -1;

}  // namespace

LONG RegLatestRoundA(int64_t* lpId) {
    if (!lpId) return ERROR_INVALID_PARAMETER;
    const LONG e = platform::registry::latestRound(*lpId);
    if (e == ERROR_SUCCESS && firstSeen < 0) firstSeen = *lpId;
    return e;
}

namespace {

using platform::registry::Change;
using platform::registry::ChangeKind;

bool lies(std::string_view path, std::string_view in) {
    return path.size() > in.size() && path[in.size()] == '\\' &&
        platform::text::equalsNoCase(path.substr(0, in.size()), in);
}

// Whether `c` changed value `value` of `key` (null: the key or anything
// below it); a key added or deleted above it changed it too.
bool touches(const Change& c, std::string_view key, LPCSTR value) {
    const bool keyChange =
        c.kind == ChangeKind::keyAdded || c.kind == ChangeKind::keyDeleted || c.kind == ChangeKind::keyRenamed;
    if (keyChange && (platform::text::equalsNoCase(c.key, key) || lies(key, c.key))) return true;
    if (!value) return platform::text::equalsNoCase(c.key, key) || lies(c.key, key);
    return !keyChange && platform::text::equalsNoCase(c.key, key) && platform::text::equalsNoCase(c.name, value);
}

struct Found {
    std::string user, command;
};
Found found;

}  // namespace

namespace platform::registry {

int64_t knownRound() { return std::max(firstSeen, Journal::committed()); }

BOOL roundHeader(int64_t id, REGROUNDA* out) {
    Round r;
    if (!out || readRound(id, r) != ERROR_SUCCESS) return FALSE;
    found = {r.user, commandLine(r.command)};
    *out = REGROUNDA{r.id, r.time, found.user.c_str(), found.command.c_str(), "", r.undoes, r.undoneBy != 0, r.cut};
    return TRUE;
}

}  // namespace platform::registry

BOOL RegFindRoundA(int64_t llSince, LPCSTR lpKey, LPCSTR lpValue, REGROUNDA* lpRound) {
    using namespace platform::registry;
    if (!lpKey || !lpRound) return FALSE;
    std::vector<Round> rounds;
    if (listRounds(SIZE_MAX, rounds) != ERROR_SUCCESS) return FALSE;
    for (const Round& r : rounds) {
        if (r.id <= llSince) break;  // newest first
        Round again;
        std::vector<Change> changes;
        if (readRound(r.id, again, &changes) != ERROR_SUCCESS) return FALSE;
        for (const Change& c : changes) {
            if (!touches(c, lpKey, lpValue)) continue;
            found = {r.user, commandLine(r.command)};
            *lpRound = REGROUNDA{r.id, r.time,   found.user.c_str(), found.command.c_str(),
                                 "",   r.undoes, r.undoneBy != 0,    r.cut};
            return TRUE;
        }
    }
    return FALSE;
}
