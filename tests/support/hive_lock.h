// Holds the hive's write lock from a connection of its own, as another
// writer would, until release() or the end of its scope.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/registry/registry.h"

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

// A short busy timeout for the scope, for cases whose lock is held until the
// timeout fires: they need it to fire, not to last 5 s. It is still well past
// the grace after which a wait is told.
struct ShortBusyTimeout {
    static constexpr int kMs = 400;
    const int before = platform::registry::setBusyTimeout(kMs);
    ShortBusyTimeout() = default;
    ~ShortBusyTimeout() { platform::registry::setBusyTimeout(before); }
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;
};
