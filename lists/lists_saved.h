// The list stores after a round was committed.
#pragma once

#include <cstdint>

// A round was saved: what the stores hold is what the hive holds now, the
// base the next save merges against. `others`: other writers committed
// since round `since` (the base before this save), so the hive holds what
// they changed too, which the list pages are to show: each list one of
// their rounds changed is read again, the others stay as they are.
void listsSaved(bool others, int64_t since);
