// A save writes only what this administrator changed, merged into the hive
// as it is at the save: what nobody else changed since the load (or the
// last save) is written, what others changed and this administrator did
// not is left as they left it, and what both changed in different ways is
// a conflict. The pages note their conflicts as they save into the round's
// batch, without writing them; at the end of the round, before its commit,
// the administrator is asked once about all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win32.h"

// Something this administrator and another writer both changed since the
// merge base, in different ways.
struct MergeConflict {
    std::string what;    // in the page's words: "Port # To Serve From", "Users: alice"
    std::string mine;    // this administrator's version as the page shows it (passwords ********)
    std::string theirs;  // the hive's now, so shown; "(deleted)" when they removed it
    std::string key;     // the key it lies in, below HKEY_LOCAL_MACHINE: who changed it is looked up there
    std::string value;   // the value's name; "" for an entry as a whole (its key and all below it)
    // Writes this administrator's version into the round's batch.
    std::function<void()> keepMine;
};

// Noted by a page's save, in the round under way.
void noteConflict(MergeConflict conflict);

// At the end of the round (PSCB_APPLYING): true to commit it. With nothing
// noted, true at once. Otherwise the "Configuration Changed" box over `owner`
// lists them: Yes writes this administrator's versions (keepMine), No keeps
// the others', both true; Cancel false, and the round is rolled back. What
// was noted is forgotten either way.
bool settleConflicts(HWND owner);
// The noted conflicts are dropped (a round rolled back for another reason).
void forgetConflicts();
size_t conflictsNoted();

// The journal's newest round when the tree the pages hold was read from the
// hive (the load, or the tree as last saved): another writer's rounds are
// those after it.
int64_t mergeBase();
void setMergeBase(int64_t round);
