// What the floor of "every entry changed" writes, found before its timing
// by one scan of the key table and one of the value table (no join, no
// look-up): the rows the edits of edits.h change, and the journal's rows
// for them, in the order the journal records a batch's net change (what is
// removed first, then what changed).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/journal_bench/journal_rows.h"

struct EveryEntryPlan {
    struct Update {
        int64_t value;  // the value's row id
        std::string data;
    };
    std::vector<int64_t> deletedKeys;  // each group's last member
    std::vector<Update> updates;
    JournalRows rows;
};

EveryEntryPlan planEveryEntry(sqlite3* db);
