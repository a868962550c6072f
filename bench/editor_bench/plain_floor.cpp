/*
 * Measures two floors in milliseconds: plainScan reads both tables from end to end, rewriteLists
 * deletes and inserts again what lies below the lists. rewriteLists first gathers the ids in a
 * temporary table and copies the rows into memory, all before its clock starts, so its figure
 * covers the writing transaction alone. The temporary table serves both the copying and the
 * deleting, which therefore work on the same keys.
 */
#include "bench/editor_bench/plain_floor.h"

#include <chrono>
#include <string>
#include <vector>

#include "bench/editor_bench/fail.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

double plainScan(FloorDb& db) {
    auto t0 = Clock::now();
    db.exec("BEGIN");
    // The sums make the loop fetch the columns of each row, and they show at the end that
    // something was read. A null text or blob adds nothing.
    int64_t sum = 0;
    long bytes = 0;
    sqlite3_stmt* s = db.prepare("SELECT id, parent, name FROM key");
    while (sqlite3_step(s) == SQLITE_ROW) {
        sum += sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1);
        if (sqlite3_column_text(s, 2)) bytes += sqlite3_column_bytes(s, 2);
    }
    sqlite3_finalize(s);
    s = db.prepare("SELECT key, name, type, data FROM value");
    while (sqlite3_step(s) == SQLITE_ROW) {
        sum += sqlite3_column_int64(s, 0) + sqlite3_column_int(s, 2);
        if (sqlite3_column_text(s, 1)) bytes += sqlite3_column_bytes(s, 1);
        if (sqlite3_column_blob(s, 3)) bytes += sqlite3_column_bytes(s, 3);
    }
    sqlite3_finalize(s);
    db.exec("COMMIT");
    double t = since(t0);
    if (sum == 0 || bytes == 0) die("floor: the scan read nothing");
    return t;
}

double rewriteLists(FloorDb& db) {
    struct KeyRow {
        KeyId id, parent;
        std::string name;
    };
    struct ValueRow {
        KeyId key;
        std::string name;
        int type;
        std::string data;
    };
    std::vector<KeyRow> keys;
    std::vector<ValueRow> values;
    // The table stays with the connection after a call, so a second call has to drop it before it
    // can gather afresh.
    db.exec("DROP TABLE IF EXISTS temp.sub; CREATE TEMP TABLE sub(id INTEGER PRIMARY KEY)");
    for (KeyId l : db.lists) {
        // Starts from the list's children and keeps adding the children of the keys found. The
        // list's own key is left out and so is never deleted: for list 5 with child 8, whose child
        // is 9, the table gets 8 and 9.
        sqlite3_stmt* s = db.prepare(
            "INSERT INTO temp.sub WITH RECURSIVE t(id) AS (SELECT id FROM key WHERE parent = ?1 UNION ALL "
            "SELECT k.id FROM key k JOIN t ON k.parent = t.id) SELECT id FROM t");
        sqlite3_bind_int64(s, 1, l);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    sqlite3_stmt* s = db.prepare("SELECT id, parent, name FROM key WHERE id IN temp.sub ORDER BY id");
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                        reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
    sqlite3_finalize(s);
    // Ordered by id so that the values are inserted again in the order they had.
    s = db.prepare("SELECT key, name, type, data FROM value WHERE key IN temp.sub ORDER BY id");
    while (sqlite3_step(s) == SQLITE_ROW)
        values.push_back({sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                          sqlite3_column_int(s, 2),
                          std::string(static_cast<const char*>(sqlite3_column_blob(s, 3)),
                                      static_cast<size_t>(sqlite3_column_bytes(s, 3)))});
    sqlite3_finalize(s);
    if (keys.empty()) die("floor: no rows below the lists");

    auto t0 = Clock::now();
    db.exec("BEGIN IMMEDIATE; DELETE FROM value WHERE key IN temp.sub; DELETE FROM key WHERE id IN temp.sub;");
    // One prepared statement serves all the rows, and the reset makes it ready for the next.
    // SQLITE_STATIC lets SQLite read the text where it lies, so `keys` must not change during the
    // loop; the same goes for `values` below.
    sqlite3_stmt* k = db.prepare("INSERT INTO key(id, parent, name) VALUES(?1, ?2, ?3)");
    for (const KeyRow& r : keys) {
        sqlite3_bind_int64(k, 1, r.id);
        sqlite3_bind_int64(k, 2, r.parent);
        sqlite3_bind_text(k, 3, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        if (sqlite3_step(k) != SQLITE_DONE) die(std::string("floor: ") + sqlite3_errmsg(db.db));
        sqlite3_reset(k);
    }
    sqlite3_finalize(k);
    sqlite3_stmt* v = db.prepare("INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4)");
    for (const ValueRow& r : values) {
        sqlite3_bind_int64(v, 1, r.key);
        sqlite3_bind_text(v, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_int(v, 3, r.type);
        sqlite3_bind_blob(v, 4, r.data.data(), static_cast<int>(r.data.size()), SQLITE_STATIC);
        if (sqlite3_step(v) != SQLITE_DONE) die(std::string("floor: ") + sqlite3_errmsg(db.db));
        sqlite3_reset(v);
    }
    sqlite3_finalize(v);
    // The commit belongs to the figure, as it is part of what saving costs.
    db.exec("COMMIT");
    return since(t0);
}
