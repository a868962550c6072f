// A floor's journal rows: the changes of its round, gathered before the
// timing, then written as the journal's tables hold them (one row a change
// in journal_change, the round's header in journal_round) within the
// floor's transaction.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

class JournalRows {
public:
    void add(platform::registry::Change change);
    size_t size() const { return changes_.size(); }
    // Inside the open transaction.
    void write(sqlite3* db) const;

private:
    std::vector<platform::registry::Change> changes_;
    int64_t bytes_ = 0;
};
