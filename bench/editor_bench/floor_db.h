// A copy of a generated hive opened with SQLite directly, as the floors use
// it: with the settings the store opens a hive with (bench/hive_db.h); the
// four lists' keys found once.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "bench/editor_bench/pages.h"

using KeyId = int64_t;

class FloorDb {
public:
    // Copies `hive` to `copy` (without a -wal or -shm of an earlier copy) and opens it.
    FloorDb(const std::string& hive, const std::string& copy);
    ~FloorDb();
    FloorDb(const FloorDb&) = delete;
    FloorDb& operator=(const FloorDb&) = delete;

    void exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    // The key below `parent` of this name, letter case ignored; -1 if none.
    KeyId child(KeyId parent, const std::string& name);
    // The first or the last name of a list's entries in name order.
    std::string edgeName(KeyId list, bool last);
    // The number of a list's entries.
    long entries(KeyId list);

    sqlite3* db = nullptr;
    KeyId lists[kPages] = {};
};
