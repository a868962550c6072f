// A settings key saved by a three-way merge: each field against what it
// showed when loaded or last saved (its base) and what the hive holds now.
#pragma once

#include <span>

#include "settings/page_fields.h"

// Writes the rows of `key` (a run of `page`'s table with one key) that the
// user changed and nobody else did; leaves what only others changed; notes
// what both changed in different ways as a conflict of the round (a review
// writes the user's version instead). `templateId` names the page whose
// labels word the conflicts. A missing key is made only for a field the
// user changed, and then gets all of its rows.
void mergeKey(int templateId, std::span<const PageField> page, std::span<const PageField> key);

// True once when a save since the last ask found a field another writer
// changed: one that bypassed the journal is found so too.
bool takeTheirsSeen();
