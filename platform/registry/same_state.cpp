#include "platform/registry/same_state.h"

#include <sqlite3.h>

#include <cstdint>

namespace platform::registry {

namespace {

int dataVersion(sqlite3* db, int64_t& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        out = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

sqlite3* openReader(const std::string& uri) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Each reads its part once, in order: a few pages at a time are enough,
    // and a large cache would only hold a copy of the file while it is read.
    sqlite3_exec(db, "PRAGMA cache_size = -1024", nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

void closeReaders(std::vector<sqlite3*>& readers) {
    for (sqlite3* r : readers) {
        sqlite3_exec(r, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(r);
    }
    readers.clear();
}

// A connection's data version stays as its transaction began, whatever is
// committed after: only one outside any transaction tells of commits. The
// checker looks before the first connection's reads begin again and after
// the last reader's have begun; unmoved, no commit landed in between, and
// every one of them took its snapshot of the same state.
std::vector<sqlite3*> sameStateReaders(const std::string& uri, size_t count, const std::function<bool()>& beginFirst) {
    std::vector<sqlite3*> readers;
    for (size_t i = 0; i < count; ++i) {
        sqlite3* r = openReader(uri);
        if (!r) {
            closeReaders(readers);
            return readers;
        }
        readers.push_back(r);
    }
    if (readers.empty()) return readers;
    sqlite3* checker = openReader(uri);
    int64_t before = 0, after = 0;
    bool same = checker && dataVersion(checker, before) == SQLITE_OK;
    if (same && beginFirst) same = beginFirst();
    // BEGIN alone takes no snapshot: the first read does.
    for (sqlite3* r : readers)
        same = same &&
            sqlite3_exec(r, "BEGIN; SELECT count(*) FROM key WHERE id = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    same = same && dataVersion(checker, after) == SQLITE_OK && after == before;
    sqlite3_close_v2(checker);
    if (!same) closeReaders(readers);
    return readers;
}

}  // namespace platform::registry
