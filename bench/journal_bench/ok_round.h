// The editor's OK on the lists it holds, as the sheet runs it: a batch in
// which each list page's save deletes its list's key and writes it anew
// from memory (ListStore::save), in the pages' order; then the commit, or
// for the review the changes the commit would record, asked of the batch
// before it is rolled back.
#pragma once

#include <cstdint>

enum class Finish { commit, review };

struct RoundFigure {
    double ms = 0;        // from beginBatch to the end of the commit or rollback
    int64_t changes = 0;  // recorded in the journal's round, or pending for the review; 0 unrecorded
    bool cut = false;     // the round was recorded only in part
};

RoundFigure timeRound(Finish finish);
