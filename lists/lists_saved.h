// The list stores after a round was committed.
#pragma once

// A round was saved: what the stores hold is what the hive holds now, the
// base the next save merges against. `others`: other writers committed
// since the base, so the hive holds what they changed too, which the list
// pages are to show.
void listsSaved(bool others);
