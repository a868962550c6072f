#include "review/pending_review.h"

#include "review/change_words.h"
#include "review/review_dialog.h"
#include "review/review_text.h"
#include "review/saved_warnings.h"

namespace {

BOOL CALLBACK collectChange(LPCREGCHANGEA change, LPVOID context) {
    static_cast<std::vector<PendingChange>*>(context)->push_back(copyChange(*change));
    return TRUE;
}

}  // namespace

std::vector<std::string> pendingLines(const std::vector<PendingChange>& changes, bool queried) {
    if (!queried)
        return {"The pending changes could not be worked out: a page refused its settings, or the registry failed."};
    return reviewText(wordChanges(changes), savedWarnings(changes));
}

void showPendingChanges(HWND sheet) {
    std::vector<PendingChange> changes;
    REGCHANGEPROCA collect = collectChange;
    LRESULT queried =
        SendMessageA(sheet, PSM_QUERYCHANGES, reinterpret_cast<WPARAM>(collect), reinterpret_cast<LPARAM>(&changes));
    showReviewLines(sheet, pendingLines(changes, queried != FALSE));
}
