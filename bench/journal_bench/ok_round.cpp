/*
 * Runs the editor's OK once on the lists in memory and times it. timeRound saves the four lists in
 * a batch, then either commits it or asks for its pending changes and rolls it back. The lists
 * must be loaded and edited beforehand.
 */
#include "bench/journal_bench/ok_round.h"

#include <chrono>
#include <string>
#include <vector>

#include "bench/editor_bench/fail.h"
#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "users/user_store.h"

namespace {

namespace reg = platform::registry;
using Clock = std::chrono::steady_clock;

int64_t latest() {
    int64_t id = 0;
    if (reg::latestRound(id) != ERROR_SUCCESS) die("the journal could not be read");
    return id;
}

void writeLists() {
    if (LONG e = reg::beginBatch()) die(std::string("the batch did not begin: ") + reg::errorText(e));
    for (ListStore* list : {&dirList(), &userList(), &groupList(), &mimeList()}) list->save();
}

size_t review() {
    std::vector<reg::Change> pending;
    LONG e = reg::pendingChanges(pending);
    // Rolled back before the error is looked at, so the batch is closed on both paths.
    reg::rollbackBatch();
    if (e != ERROR_SUCCESS) die(std::string("the review failed: ") + reg::errorText(e));
    return pending.size();
}

// What the commit recorded, if it recorded a round.
void recorded(int64_t before, RoundFigure& f) {
    const int64_t id = latest();
    // The same id as before means that no round was recorded, and the figure keeps its 0 changes.
    if (id == before) return;
    reg::Round round;
    if (reg::readRound(id, round) != ERROR_SUCCESS) die("the round just committed could not be read");
    f.changes = round.changes;
    f.cut = round.cut;
}

}  // namespace

RoundFigure timeRound(Finish finish) {
    const int64_t before = latest();
    RoundFigure f;
    const auto t0 = Clock::now();
    writeLists();
    size_t pending = 0;
    if (finish == Finish::review) pending = review();
    else if (LONG e = reg::commitBatch()) die(std::string("the OK's commit failed: ") + reg::errorText(e));
    // The clock is read before recorded() goes to the journal, so that reading is not timed.
    f.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (finish == Finish::review) f.changes = static_cast<int64_t>(pending);
    else recorded(before, f);
    return f;
}
