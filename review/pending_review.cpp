/*
 * Gathers what an Apply would write and shows it as lines of text. The sheet answers a query by
 * calling collectChange once per change; pendingLines() words the collected changes with their
 * warnings, and othersLines() adds the rounds committed since the merge base. The dialog opens
 * last, on the finished lines.
 */
#include "review/pending_review.h"

#include "pages/merge_round.h"
#include "review/change_words.h"
#include "review/review_dialog.h"
#include "review/review_text.h"
#include "review/round_line.h"
#include "review/saved_warnings.h"

namespace {

// The record is copied because it lasts only for this call; TRUE asks for the next one.
BOOL CALLBACK collectChange(LPCREGCHANGEA change, LPVOID context) {
    static_cast<std::vector<PendingChange>*>(context)->push_back(copyChange(*change));
    return TRUE;
}

// A failed read counts as not saved, as does round 0.
bool savedHere() {
    int64_t own = 0;
    return RegCommittedRoundA(&own) == ERROR_SUCCESS && own != 0;
}

}  // namespace

std::vector<std::string> pendingLines(const std::vector<PendingChange>& changes, bool queried) {
    if (!queried)
        return {"The pending changes could not be worked out: a page refused its settings, or the registry failed."};
    return reviewText(wordChanges(changes), savedWarnings(changes));
}

std::vector<std::string> othersLines(const std::vector<std::string>& rounds, bool saved) {
    // The blank first line parts this section from the pending changes above it.
    if (rounds.empty()) return {};
    std::vector<std::string> out{
        "", saved ? "Changed by others since your last save" : "Changed by others since you opened the sheet"};
    for (const std::string& round : rounds) out.push_back("  " + round);
    return out;
}

void showPendingChanges(HWND sheet) {
    std::vector<PendingChange> changes;
    REGCHANGEPROCA collect = collectChange;
    // SendMessageA returns only once the sheet has answered, so the callbacks can fill the local
    // `changes` through its address.
    LRESULT queried =
        SendMessageA(sheet, PSM_QUERYCHANGES, reinterpret_cast<WPARAM>(collect), reinterpret_cast<LPARAM>(&changes));
    std::vector<std::string> lines = pendingLines(changes, queried != FALSE);
    // The rounds after the merge base are never this program's: the base
    // moves past each of its commits.
    for (std::string& line : othersLines(roundLinesSince(mergeBase()), savedHere())) lines.push_back(std::move(line));
    showReviewLines(sheet, lines);
}
