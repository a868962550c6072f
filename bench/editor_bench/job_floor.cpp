/*
 * Times the rows behind each figure of JobFloor with plain SQLite statements, in milliseconds.
 * measureJobFloor reads the subtrees of all lists for the start, then goes page by page: names,
 * first entry, last entry, an add. The clock of a job starts before its statement is prepared, so
 * preparing counts too. A read that brings nothing ends the bench, since its time would be no
 * floor.
 */
#include "bench/editor_bench/job_floor.h"

#include <chrono>
#include <string>

#include "bench/editor_bench/fail.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Every key below a list and every value of those keys, a level at a
// time: the entries and their values, and for the groups the members'
// keys two levels further down.
double readSubtree(FloorDb& db, KeyId list, int levels) {
    // LEVELS[l] reads the keys l + 1 levels below the list, so `levels` may be 3 at most. All
    // three give the same four columns, of which the loop adds up 0 and 3. The LEFT JOIN keeps a
    // key without values as one row of nulls, whose length counts as 0.
    static const char* const LEVELS[] = {
        "SELECT k.name, v.name, v.type, v.data FROM key k LEFT JOIN value v ON v.key = k.id WHERE k.parent = ?1",
        "SELECT k2.name, v.name, v.type, v.data FROM key k1 JOIN key k2 ON k2.parent = k1.id "
        "LEFT JOIN value v ON v.key = k2.id WHERE k1.parent = ?1",
        "SELECT k3.name, v.name, v.type, v.data FROM key k1 JOIN key k2 ON k2.parent = k1.id "
        "JOIN key k3 ON k3.parent = k2.id LEFT JOIN value v ON v.key = k3.id WHERE k1.parent = ?1"};
    auto t0 = Clock::now();
    long bytes = 0;
    for (int l = 0; l < levels; ++l) {
        sqlite3_stmt* s = db.prepare(LEVELS[l]);
        sqlite3_bind_int64(s, 1, list);
        while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0) + sqlite3_column_bytes(s, 3);
        sqlite3_finalize(s);
    }
    if (bytes == 0) die("floor: nothing read");
    return since(t0);
}

// The names a list page shows.
double names(FloorDb& db, KeyId list) {
    auto t0 = Clock::now();
    sqlite3_stmt* s = db.prepare("SELECT name FROM key WHERE parent = ?1 ORDER BY name");
    sqlite3_bind_int64(s, 1, list);
    long bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0);
    sqlite3_finalize(s);
    if (bytes == 0) die("floor: a list without names");
    return since(t0);
}

// One entry's values, by its name.
double readOne(FloorDb& db, KeyId list, const std::string& name) {
    auto t0 = Clock::now();
    sqlite3_stmt* s =
        db.prepare("SELECT v.name, v.data FROM key k JOIN value v ON v.key = k.id WHERE k.parent = ?1 AND k.name = ?2");
    sqlite3_bind_int64(s, 1, list);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++rows;
    sqlite3_finalize(s);
    if (rows == 0) die("floor: no values of " + name);
    return since(t0);
}

// One key and one value written, in a transaction of their own.
double addOne(FloorDb& db, KeyId list) {
    auto t0 = Clock::now();
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* s = db.prepare("INSERT INTO key(parent, name) VALUES(?1, 'added by the floor')");
    sqlite3_bind_int64(s, 1, list);
    sqlite3_step(s);
    sqlite3_finalize(s);
    // Taken before the second insert, which would replace it with the id of the value's row.
    KeyId id = sqlite3_last_insert_rowid(db.db);
    s = db.prepare("INSERT INTO value(key, name, type, data) VALUES(?1, 'Value', 1, 'text')");
    sqlite3_bind_int64(s, 1, id);
    sqlite3_step(s);
    sqlite3_finalize(s);
    db.exec("COMMIT");
    double t = since(t0);
    // Undone after the time is taken, so that the next measurement finds the list as it was. The
    // values go first: with the key already deleted, max(id) would name another key and its values
    // would be lost.
    db.exec(
        "DELETE FROM value WHERE key = (SELECT max(id) FROM key); DELETE FROM key WHERE id = (SELECT max(id) FROM "
        "key)");
    return t;
}

}  // namespace

JobFloor measureJobFloor(FloorDb& db) {
    JobFloor f;
    for (int p = 0; p < kPages; ++p)
        f.start += readSubtree(db, db.lists[p], std::string(PAGES[p].tab) == "Groups" ? 3 : 1);
    for (int p = 0; p < kPages; ++p) {
        // Looked up here, outside the clocks of the helpers, so that finding the names costs the
        // floor nothing.
        const std::string first = db.edgeName(db.lists[p], false), last = db.edgeName(db.lists[p], true);
        f.page[p].show = names(db, db.lists[p]);
        f.page[p].select = readOne(db, db.lists[p], first);
        f.page[p].last = readOne(db, db.lists[p], last);
        f.page[p].add = addOne(db, db.lists[p]);
        // For Paths, whose offers are 1 and 2, the add is one insert plus the names of Users and
        // of Groups; for Users it is the insert alone.
        for (int offered : PAGES[p].offers) f.page[p].add += names(db, db.lists[offered]);
    }
    return f;
}
