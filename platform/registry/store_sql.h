// What the files of the store share of SQLite: the prepared statements and
// the scope that resets one after use. Private to the registry.
#pragma once

#include <sqlite3.h>

#include <deque>
#include <string_view>
#include <unordered_map>

#include "platform/registry/file_view.h"
#include "platform/registry/hive_settings.h"
#include "platform/registry/store.h"

namespace platform::registry {

// The statement that waited for another program's lock is done with: a wait
// the observer was told of has ended (store.cpp).
void waitOver();

// Resets a statement when the scope that used it ends, so that no statement
// keeps a read transaction open between calls.
struct Use {
    sqlite3_stmt* s;
    explicit Use(sqlite3_stmt* st) : s(st) {}
    ~Use() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        waitOver();
    }
};

inline void bindText(sqlite3_stmt* s, int i, std::string_view t) {
    // A null pointer would bind SQL NULL; an empty name is still a name.
    sqlite3_bind_text(s, i, t.data() ? t.data() : "", static_cast<int>(t.size()), SQLITE_STATIC);
}

struct Store::Statements {
    sqlite3_stmt* child = nullptr;
    sqlite3_stmt* insertKey = nullptr;
    sqlite3_stmt* nextId = nullptr;
    sqlite3_stmt* raiseDeleted = nullptr;
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* children = nullptr;
    sqlite3_stmt* readValue = nullptr;
    sqlite3_stmt* setValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_stmt* valueSpan = nullptr;
    sqlite3_stmt* valuesByRow = nullptr;
    sqlite3_stmt* subkeyInfo = nullptr;
    sqlite3_stmt* valueInfo = nullptr;
    struct Level {
        sqlite3_stmt* values = nullptr;        // delete the values of the level's keys
        sqlite3_stmt* noteChildren = nullptr;  // their children become the other level
        sqlite3_stmt* children = nullptr;      // delete those children
        sqlite3_stmt* clear = nullptr;
    } level[2];
    sqlite3_stmt* noteTop = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    // What a batch's commit reads of the file, and writes.
    sqlite3_stmt* keyOf = nullptr;
    sqlite3_stmt* valueRows = nullptr;
    sqlite3_stmt* valueRow = nullptr;
    sqlite3_stmt* childrenOfLevel = nullptr;
    sqlite3_stmt* valuesOfLevel = nullptr;
    sqlite3_stmt* childrenInRange = nullptr;
    sqlite3_stmt* valuesInRange = nullptr;
    sqlite3_stmt* deleteValueRow = nullptr;
    sqlite3_stmt* renameKey = nullptr;
    sqlite3_stmt* updateValueRow = nullptr;
    sqlite3_stmt* insertValue = nullptr;
    sqlite3_stmt* beginWrite = nullptr;
    sqlite3_stmt* beginRead = nullptr;
    sqlite3_stmt* startRead = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    int prepare(sqlite3* db) {
        struct Row {
            sqlite3_stmt** s;
            const char* sql;
        };
        const Row rows[] = {
            {&child, "SELECT id FROM key WHERE parent = ?1 AND name = ?2"},
            {&insertKey, "INSERT INTO key(id, parent, name) VALUES(?3, ?1, ?2)"},
            {&nextId,
             "SELECT max(ifnull((SELECT max(id) FROM key), 1), "
             "ifnull((SELECT value FROM meta WHERE name = 'deleted'), 1)) + 1"},
            {&raiseDeleted,
             "INSERT INTO meta(name, value) SELECT 'deleted', max(id) FROM key WHERE 1 "
             "ON CONFLICT(name) DO UPDATE SET value = max(value, excluded.value)"},
            {&exists, "SELECT 1 FROM key WHERE id = ?1"},
            {&children, "SELECT name, id FROM key WHERE parent = ?1 ORDER BY name"},
            {&readValue, "SELECT type, data FROM value WHERE key = ?1 AND name = ?2"},
            {&setValue,
             "INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
             "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data"},
            {&deleteValue, "DELETE FROM value WHERE key = ?1 AND name = ?2"},
            {&values, "SELECT name, type, data FROM value WHERE key = ?1 ORDER BY id"},
            {&valueSpan, "SELECT min(id), max(id), count(*) FROM value WHERE key BETWEEN ?1 AND ?2"},
            {&valuesByRow, "SELECT key, name, type, data, id FROM value WHERE id BETWEEN ?1 AND ?2"},
            // Lengths in bytes, as the callers' buffers count them (length()
            // of a text counts characters).
            {&subkeyInfo, "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0) FROM key WHERE parent = ?1"},
            {&valueInfo,
             "SELECT count(*), ifnull(max(length(CAST(name AS BLOB))), 0), "
             "ifnull(max(length(CAST(data AS BLOB))), 0) FROM value WHERE key = ?1"},
            // A subtree goes one level at a time: the level's values, then
            // its children are noted as the next level and removed in the
            // order of the (parent, name) index, as a plain range delete does.
            {&level[0].values, "DELETE FROM value WHERE key IN temp.level0"},
            {&level[0].noteChildren, "INSERT INTO temp.level1 SELECT id FROM key WHERE parent IN temp.level0"},
            {&level[0].children, "DELETE FROM key WHERE parent IN temp.level0"},
            {&level[0].clear, "DELETE FROM temp.level0"},
            {&level[1].values, "DELETE FROM value WHERE key IN temp.level1"},
            {&level[1].noteChildren, "INSERT INTO temp.level0 SELECT id FROM key WHERE parent IN temp.level1"},
            {&level[1].children, "DELETE FROM key WHERE parent IN temp.level1"},
            {&level[1].clear, "DELETE FROM temp.level1"},
            {&noteTop, "INSERT INTO temp.level0(id) VALUES(?1)"},
            {&deleteKey, "DELETE FROM key WHERE id = ?1"},
            {&keyOf, "SELECT parent, name FROM key WHERE id = ?1"},
            {&valueRows, "SELECT id, name, type, data FROM value WHERE key = ?1 ORDER BY id"},
            {&valueRow, "SELECT id, name, type, data FROM value WHERE key = ?1 AND name = ?2"},
            // The keys of temp.level0, ascending, each looked up in the index
            // (CROSS JOIN keeps that order of the loops): their children,
            // each key's in name order, and their values, each key's together.
            {&childrenOfLevel,
             "SELECT k.parent, k.name, k.id FROM temp.level0 t CROSS JOIN key k ON k.parent = t.id "
             "ORDER BY t.id, k.name"},
            {&valuesOfLevel,
             "SELECT v.key, v.id, v.name, v.type, v.data FROM temp.level0 t CROSS JOIN value v ON v.key = t.id "
             "ORDER BY t.id"},
            // The same for keys whose ids lie close together: over the range.
            {&childrenInRange, "SELECT parent, name, id FROM key WHERE parent BETWEEN ?1 AND ?2 ORDER BY parent, name"},
            {&valuesInRange, "SELECT key, id, name, type, data FROM value WHERE key BETWEEN ?1 AND ?2 ORDER BY key"},
            {&deleteValueRow, "DELETE FROM value WHERE id = ?1"},
            {&renameKey, "UPDATE key SET name = ?2 WHERE id = ?1"},
            {&updateValueRow, "UPDATE value SET name = ?2, type = ?3, data = ?4 WHERE id = ?1"},
            {&insertValue, "INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"},
            {&beginWrite, "BEGIN IMMEDIATE"},
            {&beginRead, "BEGIN"},
            {&startRead, "SELECT count(*) FROM key WHERE id = 1"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const Row& r : rows) {
            int rc = sqlite3_prepare_v3(db, r.sql, -1, SQLITE_PREPARE_PERSISTENT, r.s, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    ~Statements() {
        for (sqlite3_stmt* s : {child,
                                insertKey,
                                nextId,
                                raiseDeleted,
                                exists,
                                children,
                                readValue,
                                setValue,
                                deleteValue,
                                values,
                                valueSpan,
                                valuesByRow,
                                subkeyInfo,
                                valueInfo,
                                level[0].values,
                                level[0].noteChildren,
                                level[0].children,
                                level[0].clear,
                                level[1].values,
                                level[1].noteChildren,
                                level[1].children,
                                level[1].clear,
                                noteTop,
                                deleteKey,
                                keyOf,
                                valueRows,
                                valueRow,
                                childrenOfLevel,
                                valuesOfLevel,
                                childrenInRange,
                                valuesInRange,
                                deleteValueRow,
                                renameKey,
                                updateValueRow,
                                insertValue,
                                beginWrite,
                                beginRead,
                                startRead,
                                commit,
                                rollback})
            sqlite3_finalize(s);
    }
};

// The file as the open batch reads it (file_view.h), through the store.
class Store::FileReads : public FileView {
public:
    explicit FileReads(Store& s) : s_(s) {}
    LONG child(KeyId parent, std::string_view name, KeyId& out) override;
    LONG exists(KeyId id, bool& out) override;
    LONG keyOf(KeyId id, KeyId& parent, std::string& name) override;
    LONG children(KeyId parent, std::vector<std::string>& names, std::vector<KeyId>& ids) override;
    LONG values(KeyId key, std::vector<FileValue>& out) override;
    LONG value(KeyId key, std::string_view name, FileValue& out) override;
    LONG childrenOf(std::span<const KeyId> parents, std::vector<FileChild>& out) override;
    LONG valuesOf(std::span<const KeyId> keys, std::vector<KeyId>& owners, std::vector<FileValue>& out) override;
    LONG nextId(KeyId& out) override;
    bool seen(KeyId parent, SeenChildren& out) override;

private:
    LONG level(std::span<const KeyId> keys);
    Store& s_;
};

}  // namespace platform::registry
