// Holds the hive's write lock from a connection of its own, as another
// writer would, until release() or the end of its scope.
#pragma once

#include <sqlite3.h>

#include <string>

struct HiveLock {
    sqlite3* db = nullptr;
    explicit HiveLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    void release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), sqlite3_close(db);
        db = nullptr;
    }
    ~HiveLock() { release(); }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
};
