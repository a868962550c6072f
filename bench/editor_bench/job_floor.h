// The floor of each job the editor does on a page: the same rows of the
// hive read or written with SQLite directly, one statement for each job:
//   start        every key below the four lists with its values, a level at
//                a time (joined: an entry's values with it)
//   first show   the names of that list's entries, in order
//   Down, PgDn   the values of the entry selected, by its name
//   the last     the same of the list's last entry (End moves a caret only:
//                it has no floor)
//   add          the names the page's editor offers to choose from, then one
//                key and one value in a transaction of their own
#pragma once

#include "bench/editor_bench/floor_db.h"

struct JobFloor {
    double start = 0;
    struct Page {
        double show = 0, select = 0, last = 0, add = 0;
    } page[kPages];
};

JobFloor measureJobFloor(FloorDb& db);
