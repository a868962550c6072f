/*
 * Opens a hive as a plain SQLite database, finds the keys of its lists once, and works out what
 * the bench will type and what it should then see. The queries prepare a statement, bind, step and
 * finalize it before they return. planFor() ties this together: it opens the hive in place, notes
 * each list's last name and whether it is full, and only then calls planFindings(), which reads
 * both notes.
 */
#include "bench/editor_bench/floor_db.h"

#include <filesystem>

#include "bench/editor_bench/fail.h"
#include "bench/hive_db.h"

FloorDb::FloorDb(const std::string& hive, const std::string& copy) {
    // The same path twice means working on the hive itself, as planFor() does. Otherwise a -wal
    // left by an earlier copy must go before the open, or SQLite could take it for the new file's
    // log.
    if (copy != hive) {
        std::filesystem::copy_file(hive, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(copy + "-wal");
        std::filesystem::remove(copy + "-shm");
    }
    std::string why;
    if (!(db = bench::openAsHive(copy, why))) die("floor: " + why);
    KeyId root = 1;
    // Goes down one level a turn from key 1, each key found being the parent of the next; a
    // missing one is -1 and stops the bench here.
    for (const char* level : {"SOFTWARE", "MELDRIX", "Kelvad"})
        if ((root = child(root, level)) < 0) die(std::string("floor: no key ") + level + " in " + hive);
    for (int p = 0; p < kPages; ++p)
        if ((lists[p] = child(root, PAGES[p].listKey)) < 0) die(std::string("floor: no list ") + PAGES[p].listKey);
}

FloorDb::~FloorDb() { sqlite3_close(db); }

void FloorDb::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) die(std::string("floor: ") + error);
}

// The caller owns the statement and must finalize it: sqlite3_close() in the destructor refuses to
// close while one is left.
sqlite3_stmt* FloorDb::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(std::string("floor: ") + sqlite3_errmsg(db));
    return s;
}

KeyId FloorDb::child(KeyId parent, const std::string& name) {
    sqlite3_stmt* s = prepare("SELECT id FROM key WHERE parent = ?1 AND name = ?2");
    sqlite3_bind_int64(s, 1, parent);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    KeyId id = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return id;
}

std::string FloorDb::edgeName(KeyId list, bool last) {
    // A list with no entries gives "", which planFor() takes as the sign of an empty list.
    sqlite3_stmt* s = prepare(last ? "SELECT name FROM key WHERE parent = ?1 ORDER BY name DESC LIMIT 1"
                                   : "SELECT name FROM key WHERE parent = ?1 ORDER BY name LIMIT 1");
    sqlite3_bind_int64(s, 1, list);
    std::string name;
    if (sqlite3_step(s) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return name;
}

long FloorDb::entries(KeyId list) {
    sqlite3_stmt* s = prepare("SELECT count(*) FROM key WHERE parent = ?1");
    sqlite3_bind_int64(s, 1, list);
    long n = sqlite3_step(s) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(s, 0)) : -1;
    sqlite3_finalize(s);
    return n;
}

namespace {

// A value of the key below `list` named `name`; "" when there is none.
std::string valueOf(FloorDb& db, KeyId list, const std::string& name, const char* value) {
    sqlite3_stmt* s = db.prepare(
        "SELECT v.data FROM key k JOIN value v ON v.key = k.id WHERE k.parent = ?1 AND k.name = ?2 AND v.name = ?3");
    sqlite3_bind_int64(s, 1, list);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 3, value, -1, SQLITE_STATIC);
    // Taken by its length, not up to a NUL, then stripped of the NULs at its end, so that it
    // compares equal to a plain name. NULL data stays "".
    std::string data;
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        data.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

void planFindings(FloorDb& db, Plan& plan) {
    std::string middle[kPages];
    for (int p = 0; p < kPages; ++p) {
        middle[p] = middleName(db, db.lists[p]);
        plan.find[p] = planFinding(db, {{db.lists[p]}, {}, {}, "", false}, middle[p], 6);
    }
    // The group editor lists the users who are not members: on a full list
    // it is opened on the last group, whose members it hides.
    ListItems users{{db.lists[kUsersPage]}, {}, {}, "", true};
    if (plan.full[kGroupsPage]) {
        const KeyId members = db.child(db.child(db.lists[kGroupsPage], plan.last[kGroupsPage]), "Members");
        sqlite3_stmt* s = db.prepare("SELECT name FROM key WHERE parent = ?1");
        sqlite3_bind_int64(s, 1, members);
        while (sqlite3_step(s) == SQLITE_ROW)
            users.hidden.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    // The same user's name as on the users' page, but five characters of it and typed ahead.
    plan.members = planFinding(db, users, middle[kUsersPage], 5);
    // Authorized User: every user and group and Anyone, the mapping's own
    // selected (Anyone for a new one).
    ListItems who{{db.lists[kUsersPage], db.lists[kGroupsPage]}, {}, {"Anyone"}, "Anyone", true};
    if (plan.full[kPathsPage])
        who.selected = valueOf(db, db.lists[kPathsPage], plan.last[kPathsPage], "Authorized User");
    plan.who = planFinding(db, who, middle[kUsersPage], 5);
}

}  // namespace

Plan planFor(const std::string& hive) {
    FloorDb db(hive, hive);
    Plan plan;
    for (int p = 0; p < kPages; ++p) {
        // Both notes must be there before planFindings(): on a full list the last name tells which
        // entry the editor will be opened on.
        if ((plan.last[p] = db.edgeName(db.lists[p], true)).empty())
            die(std::string("the bench walks lists with entries; this one is empty: ") + PAGES[p].tab);
        plan.full[p] = db.entries(db.lists[p]) >= PAGES[p].most;
    }
    planFindings(db, plan);
    // An extension of four letters the MIME list lacks, from zzzz down: the
    // numbered trees stop far below it.
    const KeyId mime = db.lists[kPages - 1];
    // Counts down through the four letters as digits of base 26, filled from the right: 456975
    // gives "zzzz", 456974 gives "zzzy". The first one child() does not find is taken.
    for (int i = 26 * 26 * 26 * 26 - 1; i >= 0; --i) {
        std::string e(4, 'a');
        for (int at = 3, n = i; at >= 0; --at, n /= 26) e[static_cast<size_t>(at)] = static_cast<char>('a' + n % 26);
        if (db.child(mime, e) < 0) {
            plan.added.mime = e;
            return plan;
        }
    }
    die("every extension of four letters is taken in " + hive);
}
