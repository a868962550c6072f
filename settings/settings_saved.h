// The settings pages after a round was committed.
#pragma once

// A round was saved: what the pages show is what the hive holds now, the
// base the next save merges against. `others`: other writers committed
// since the base, so the hive holds what they changed too, which the pages
// are to show.
void settingsSaved(bool others);
