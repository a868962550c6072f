// The plain floor of start and OK: the least SQLite can do to read or write
// the rows the editor does, without a join or a look-up.
//   start  every row of the hive's key table and value table read in one
//          transaction, each column touched
//   OK     every row below the four lists deleted and inserted again, with
//          their ids, in one transaction (on the hive's settings)
#pragma once

#include "bench/editor_bench/floor_db.h"

struct PlainFloor {
    double start = 0, ok = 0;
};

double plainScan(FloorDb& db);
// Leaves the lists as they were, written anew.
double rewriteLists(FloorDb& db);
