// How every bench opens the database of a floor: exactly as the store opens
// a hive, with the settings the store takes from
// platform/registry/hive_settings.h, so that a floor does the same work on
// the same footing and no more slowly than SQLite would for the hive.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/registry/hive_settings.h"

namespace bench {

// The settings, as the line each bench prints names them.
inline std::string hiveSettings() {
    std::string line = "no mutex";
    for (std::string_view pragma : platform::registry::kHiveSettings) {
        if (pragma.starts_with("PRAGMA ")) pragma.remove_prefix(7);
        line += ", ";
        line += pragma;
    }
    return line;
}

inline void printFloorSettings() {
    std::printf("floors open SQLite as the hive is opened: %s\n", hiveSettings().c_str());
}

inline bool inWal(sqlite3* db) {
    sqlite3_stmt* mode = nullptr;
    const bool wal = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW &&
        sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    return wal;
}

// Opens `path`, made if missing, with the hive's settings; null, and the
// reason in `why`, if it cannot, or if the file would not take WAL.
inline sqlite3* openAsHive(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    bool ok = sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK;
    for (const char* pragma : platform::registry::kHiveSettings)
        ok = ok && sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && inWal(db)) return db;
    const char* reason = !db ? "no memory" : ok ? "not in WAL" : sqlite3_errmsg(db);
    why = "cannot open " + path + " as a hive is opened: " + reason;
    sqlite3_close(db);
    return nullptr;
}

}  // namespace bench
