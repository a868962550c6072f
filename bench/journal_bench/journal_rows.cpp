/*
 * Gathers a round's changes and writes them to the journal's two tables. add keeps a running byte
 * total, so that write has no sums left to do while the clock runs. write inserts the changes
 * first, because the round's header needs the row ids of the first and the last of them. The
 * caller owns the transaction, and a failing statement ends in die.
 */
#include "bench/journal_bench/journal_rows.h"

#include <chrono>
#include <string_view>

#include "bench/editor_bench/fail.h"

namespace {

using platform::registry::ChangeKind;

// What the journal counts a row to take besides its texts and data.
constexpr int64_t kRowOverhead = 24;
// The 14 bytes are 13 characters and a NUL. The length is given because a view made from the bare
// literal would stop before that NUL.
constexpr std::string_view kCommand{"journal-bench\0", 14};

// valueChanged is in both sets and the key kinds in neither, so a key's row keeps NULL in its type
// and data columns.
bool hasOld(ChangeKind k) { return k == ChangeKind::valueChanged || k == ChangeKind::valueDeleted; }
bool hasNew(ChangeKind k) { return k == ChangeKind::valueAdded || k == ChangeKind::valueChanged; }
bool namesSomething(ChangeKind k) { return k != ChangeKind::keyAdded && k != ChangeKind::keyDeleted; }

// An empty view may have a null pointer, which SQLite would bind as NULL; "" with length 0 binds
// an empty blob instead.
void bindBlob(sqlite3_stmt* s, int i, std::string_view d) {
    sqlite3_bind_blob(s, i, d.empty() ? "" : d.data(), static_cast<int>(d.size()), SQLITE_STATIC);
}

void bindText(sqlite3_stmt* s, int i, std::string_view t) {
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(std::string("floor: ") + sqlite3_errmsg(db));
    return s;
}

void step(sqlite3* db, sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) die(std::string("floor: ") + sqlite3_errmsg(db));
    sqlite3_reset(s);
    // insertChange binds just the columns a kind has. Without the clearing, a keyAdded after a
    // valueChanged would carry that row's name and data.
    sqlite3_clear_bindings(s);
}

void insertChange(sqlite3* db, sqlite3_stmt* s, const platform::registry::Change& c) {
    sqlite3_bind_int(s, 1, static_cast<int>(c.kind));
    bindText(s, 2, c.key);
    if (namesSomething(c.kind)) bindText(s, 3, c.name);
    if (hasOld(c.kind)) {
        sqlite3_bind_int64(s, 4, c.oldType);
        bindBlob(s, 5, c.oldData);
    }
    if (hasNew(c.kind)) {
        sqlite3_bind_int64(s, 6, c.newType);
        bindBlob(s, 7, c.newData);
    }
    step(db, s);
}

}  // namespace

void JournalRows::add(platform::registry::Change change) {
    // Sizes are summed before the move below empties the strings. A keyAdded for
    // SOFTWARE\MELDRIX\Kelvad\Users\added counts 24 + 35 = 59.
    bytes_ += kRowOverhead +
        static_cast<int64_t>(change.key.size() + change.name.size() + change.oldData.size() + change.newData.size());
    changes_.push_back(std::move(change));
}

void JournalRows::write(sqlite3* db) const {
    sqlite3_stmt* s = prepare(db,
                              "INSERT INTO journal_change(kind, key, name, old_type, old_data, new_type, new_data) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    int64_t first = 0;
    for (const platform::registry::Change& c : changes_) {
        insertChange(db, s, c);
        // Row ids that SQLite assigns in a new table start at 1, so 0 can stand for none yet.
        if (!first) first = sqlite3_last_insert_rowid(db);
    }
    sqlite3_finalize(s);
    // Read before the header's insert, which would put its own row id in this place.
    const int64_t last = sqlite3_last_insert_rowid(db);
    s = prepare(db,
                "INSERT INTO journal_round(time, user, command, undoes, cut, changes, bytes, first_change, "
                "last_change) VALUES(?1, 'bench', ?2, NULL, 0, ?3, ?4, ?5, ?6)");
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    sqlite3_bind_int64(s, 1, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    bindBlob(s, 2, kCommand);
    sqlite3_bind_int64(s, 3, static_cast<int64_t>(changes_.size()));
    sqlite3_bind_int64(s, 4, bytes_);
    sqlite3_bind_int64(s, 5, first);
    sqlite3_bind_int64(s, 6, last);
    step(db, s);
    sqlite3_finalize(s);
}
