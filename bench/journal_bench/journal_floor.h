// The floors of the two OKs: the plainest way SQLite writes the same net
// change and the same journal rows, on a fresh copy of the same hive opened
// as the hive is (bench/hive_db.h), in one transaction. What to write is
// found before the timing; the timed part writes by row id:
//   one user added       the user's key and its password inserted, the
//                        count updated; three journal rows and the round
//   every entry changed  each changed value updated, each group's dropped
//                        member's key deleted; a journal row for each and
//                        the round (every_entry_plan.h)
#pragma once

#include <cstdint>
#include <string>

struct FloorFigure {
    double ms = 0;
    int64_t rows = 0;  // the journal's rows written
};

FloorFigure oneUserAddedFloor(const std::string& hive);
FloorFigure everyEntryFloor(const std::string& hive);
