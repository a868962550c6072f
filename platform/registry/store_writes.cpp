#include <algorithm>
#include <span>
#include <unordered_map>

#include "platform/registry/errors.h"
#include "platform/registry/file_image.h"
#include "platform/registry/journal.h"
#include "platform/registry/journal_record.h"
#include "platform/registry/net_change.h"
#include "platform/registry/pending.h"
#include "platform/registry/store.h"
#include "platform/registry/store_sql.h"
#include "platform/text/no_case.h"

namespace platform::registry {

// ---------------------------------------------------------------------------
// 4. Writes
// ---------------------------------------------------------------------------

template <class Op>
LONG Store::write(Op&& op) {
    if (snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    forgetImage();
    if (LONG e = writeAccess()) return e;
    if (!db_ || !st_) {
        if (db_) disconnect();
        if (LONG e = connect(true)) return e;
        if (readOnly_ || !st_) return ERROR_ACCESS_DENIED;
    }
    if (LONG e = exec(st_->beginWrite)) return e;
    nextId_ = 0;
    journalBegin();
    LONG e = op();
    if (e == ERROR_SUCCESS) e = journal_->finish();
    if (e == ERROR_SUCCESS) e = exec(st_->commit);
    if (e != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    journalEnded(e == ERROR_SUCCESS);
    return e;
}

// ---------------------------------------------------------------------------
// What the journal is told of writes
// ---------------------------------------------------------------------------

KeyPaths& Store::paths() {
    if (!fileReads_) fileReads_ = std::make_unique<FileReads>(*this);
    if (!paths_) paths_ = std::make_unique<KeyPaths>(*fileReads_);
    return *paths_;
}

void Store::journalBegin() {
    paths().clear();
    journal_->begin();
    if (undoes_) journal_->markUndo(undoes_);
}

void Store::journalEnded(bool committed) {
    if (journal_) journal_->ended(committed);
    if (paths_) paths_->clear();
    undoes_ = 0;
}

void Store::markUndo(int64_t id) {
    undoes_ = id;
    if (journal_ && (batch_ || (db_ && !sqlite3_get_autocommit(db_)))) journal_->markUndo(id);
}

LONG Store::recordKeyAdded(KeyId parent, std::string_view name, KeyId id) {
    paths().add(id, parent, name);
    std::string path;
    if (LONG e = paths().of(id, path)) return e;
    return journal_->add(ChangeKind::keyAdded, path, {}, 0, {}, 0, {});
}

LONG Store::recordValueSet(KeyId key, std::string_view name, DWORD type, std::string_view data, bool& same) {
    same = false;
    FileValue was;
    LONG found = fileReads_->value(key, name, was);
    if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return found;
    std::string path;
    if (LONG e = paths().of(key, path)) return e;
    if (found == ERROR_FILE_NOT_FOUND) return journal_->add(ChangeKind::valueAdded, path, name, 0, {}, type, data);
    same = was.name == name && was.type == type && was.data == data;
    if (same) return ERROR_SUCCESS;
    return journal_->add(ChangeKind::valueChanged, path, name, was.type, was.data, type, data);
}

LONG Store::recordValueDeleted(KeyId key, std::string_view name) {
    FileValue was;
    if (LONG e = fileReads_->value(key, name, was)) return e;
    std::string path;
    if (LONG e = paths().of(key, path)) return e;
    return journal_->add(ChangeKind::valueDeleted, path, was.name, was.type, was.data, 0, {});
}

// Inserts first and lets the unique constraint report a key that exists, which child() then looks
// up. Must run inside write(), whose transaction keeps nextId_ valid. With nextId_ at 12, a new
// key gets 12 and the counter goes to 13; an existing key returns its own id and the counter stays
// at 12.
LONG Store::insertChild(KeyId parent, std::string_view name, KeyId& out, bool& created) {
    // Within one write transaction nobody else inserts, so the next id is
    // read once and then counted.
    if (nextId_ == 0) {
        Use u(st_->nextId);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        nextId_ = sqlite3_column_int64(u.s, 0);
    }
    {
        Use u(st_->insertKey);
        sqlite3_bind_int64(u.s, 1, parent);
        bindText(u.s, 2, name);
        sqlite3_bind_int64(u.s, 3, nextId_);
        int rc = sqlite3_step(u.s);
        if (rc == SQLITE_DONE) {
            out = nextId_++;
            created = true;
            ++changed_;
            return ERROR_SUCCESS;
        }
        // It exists already (or another process made it since we looked).
        if (rc != SQLITE_CONSTRAINT_UNIQUE) return fail(rc);
    }
    created = false;
    return child(parent, name, out);
}

// In a batch, a write waits in Pending until the commit; the batch's first
// failure is kept, and the writes after it do nothing.
namespace {
// The default is 1 GiB, 1073741824 bytes, shared by every Store in the process.
size_t pendingLimit = size_t(1) << 30;
}

void setBatchMemory(size_t bytes) { pendingLimit = bytes; }

template <class Op>
LONG Store::gather(Op&& op) {
    // After the first failure op is not run at all, and the caller gets that same failure back. An
    // error that noteFailure() passes over is returned for this one call, and the batch goes on.
    if (batchFailure_) return batchFailure_;
    LONG e = op();
    noteFailure(e);
    return e;
}

// Writes the waiting changes ahead of the commit once they take more than pendingLimit bytes. They
// go into the batch's open transaction, so rollbackBatch() still undoes them. A failure is not
// returned here but kept in batchFailure_, where the next gather() or commitBatch() reports it.
void Store::settle() {
    if (!batch_ || batchFailure_ || !pending_ || pending_->bytes() <= pendingLimit) return;
    noteFailure(writePending());
}

LONG Store::createPath(KeyId parent, const std::vector<std::string_view>& names, KeyId& out, bool& created) {
    created = false;
    if (batch_) {
        return gather([&]() -> LONG {
            KeyId at = parent;
            for (std::string_view name : names) {
                if (LONG e = pending_->create(at, name, at, created)) return e;
                if (created) ++changed_;
            }
            out = at;
            return ERROR_SUCCESS;
        });
    }
    KeyId at = parent;
    size_t i = 0;
    // Look first: opening an existing key must not write.
    for (; i < names.size(); ++i) {
        KeyId next;
        LONG e = child(at, names[i], next);
        if (e == ERROR_FILE_NOT_FOUND) break;
        if (e != ERROR_SUCCESS) return e;
        at = next;
    }
    if (i == names.size()) {
        out = at;
        return ERROR_SUCCESS;
    }
    return write([&]() -> LONG {
        KeyId cur = at;
        for (size_t j = i; j < names.size(); ++j) {
            KeyId next;
            if (LONG e = insertChild(cur, names[j], next, created)) return e;
            if (created)
                if (LONG e = recordKeyAdded(cur, names[j], next)) return e;
            cur = next;
        }
        out = cur;
        return ERROR_SUCCESS;
    });
}

LONG Store::setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size) {
    ++valuesChanged_;
    if (batch_) return gather([&] { return pending_->setValue(key, name, type, data, size); });
    return write([&]() -> LONG {
        bool same = false;
        if (LONG e = recordValueSet(key, name, type, std::string_view(static_cast<const char*>(data), size), same))
            return e;
        if (same) return ERROR_SUCCESS;  // nothing changes, and nothing is written
        Use u(st_->setValue);
        sqlite3_bind_int64(u.s, 1, key);
        bindText(u.s, 2, name);
        sqlite3_bind_int64(u.s, 3, type);
        // A zero-length blob must still be a blob, not NULL.
        sqlite3_bind_blob(u.s, 4, size ? data : "", static_cast<int>(size), SQLITE_STATIC);
        int rc = sqlite3_step(u.s);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
    });
}

LONG Store::deleteValue(KeyId key, std::string_view name) {
    ++valuesChanged_;
    if (batch_) return gather([&] { return pending_->deleteValue(key, name); });
    return write([&]() -> LONG {
        if (LONG e = recordValueDeleted(key, name)) return e;
        Use u(st_->deleteValue);
        sqlite3_bind_int64(u.s, 1, key);
        bindText(u.s, 2, name);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_DONE) return fail(rc);
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG Store::deleteTree(KeyId id) {
    if (batch_) {
        return gather([&]() -> LONG {
            LONG e = pending_->deleteTree(id);
            if (e == ERROR_SUCCESS) keysRemoved();
            return e;
        });
    }
    return write([&]() -> LONG {
        if (LONG e = recordTree(id, *fileReads_, paths(), *journal_)) return e;
        LONG e = removeTree(id);
        if (e == ERROR_SUCCESS) keysRemoved();
        return e;
    });
}

LONG Store::removeTree(KeyId id) { return removeTrees({&id, 1}); }

// The trees go together, a level of all of them at a time: a save that
// takes a member out of each of a million groups runs a few statements for
// each level, not for each tree.
LONG Store::removeTrees(std::span<const KeyId> ids) {
    // Works down from the given keys: level[0] and level[1] take turns, one holding the current
    // level while the next is gathered. For a key with children but no grandchildren, the first
    // pass finds the children, the second finds nothing further and ends the loop, and the top key
    // itself goes last.
    if (ids.empty()) return ERROR_SUCCESS;
    // A bind of 0 stands for a statement without a parameter, so the ids passed in must not be 0.
    auto step = [&](sqlite3_stmt* s, KeyId bind = 0) -> LONG {
        Use u(s);
        if (bind) sqlite3_bind_int64(u.s, 1, bind);
        int rc = sqlite3_step(u.s);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
    };
    if (LONG e = step(st_->raiseDeleted)) return e;
    for (auto& l : st_->level)
        if (LONG e = step(l.clear)) return e;
    for (KeyId id : ids)
        if (LONG e = step(st_->noteTop, id)) return e;
    for (int cur = 0;; cur = 1 - cur) {
        const Statements::Level& l = st_->level[cur];
        if (LONG e = step(l.values)) return e;
        if (LONG e = step(l.noteChildren)) return e;
        // sqlite3_changes() tells of the latest INSERT, UPDATE or DELETE, so it has to be read
        // before the next statement runs.
        bool more = sqlite3_changes(db_) > 0;
        if (more) {
            if (LONG e = step(l.children)) return e;
        }
        if (LONG e = step(l.clear)) return e;
        if (!more) break;
    }
    for (KeyId id : ids)
        if (LONG e = step(st_->deleteKey, id)) return e;
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// What the batch reads of the file, and its net difference written
// ---------------------------------------------------------------------------

LONG Store::FileReads::child(KeyId parent, std::string_view name, KeyId& out) {
    return s_.fileChild(parent, name, out);
}

LONG Store::FileReads::exists(KeyId id, bool& out) { return s_.storedKeyExists(id, out); }

LONG Store::FileReads::keyOf(KeyId id, KeyId& parent, std::string& name) {
    // Without a stored tree no key can be found. The calls that return lists answer the same case
    // with success and an empty list.
    if (!s_.st_) return ERROR_FILE_NOT_FOUND;
    if (const FileImage* im = s_.image()) {
        std::string_view stored;
        if (!im->keyOf(id, parent, stored)) return ERROR_FILE_NOT_FOUND;
        name.assign(stored);
        return ERROR_SUCCESS;
    }
    Use u(s_.st_->keyOf);
    sqlite3_bind_int64(u.s, 1, id);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return s_.fail(rc);
    parent = sqlite3_column_int64(u.s, 0);
    // SQLite's text pointer ends with the row, so the name is copied.
    name.assign(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 1)),
                static_cast<size_t>(sqlite3_column_bytes(u.s, 1)));
    return ERROR_SUCCESS;
}

LONG Store::FileReads::children(KeyId parent, std::vector<std::string>& names, std::vector<KeyId>& ids) {
    names.clear();
    ids.clear();
    if (!s_.st_) return ERROR_SUCCESS;
    return s_.fileChildren(parent, names, &ids);
}

namespace {

// Reads four columns in a row from first on: row, name, type, data. first is 1 where the key's id
// stands in front of them.
FileValue valueAt(sqlite3_stmt* s, int first) {
    const void* p = sqlite3_column_blob(s, first + 3);
    return {sqlite3_column_int64(s, first),
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, first + 1)),
                        static_cast<size_t>(sqlite3_column_bytes(s, first + 1))),
            static_cast<DWORD>(sqlite3_column_int64(s, first + 2)),
            std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, first + 3)))};
}

}  // namespace

namespace {

FileValue fileValue(const FileImage::Value& v) { return {v.row, std::string(v.name), v.type, std::string(v.data)}; }

}  // namespace

LONG Store::FileReads::values(KeyId key, std::vector<FileValue>& out) {
    out.clear();
    if (!s_.st_) return ERROR_SUCCESS;
    if (const FileImage* im = s_.image()) {
        const uint32_t n = im->valueCount(key);
        for (uint32_t i = 0; i < n; ++i) out.push_back(fileValue(im->valueAt(key, i)));
        return ERROR_SUCCESS;
    }
    Use u(s_.st_->valueRows);
    sqlite3_bind_int64(u.s, 1, key);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) out.push_back(valueAt(u.s, 0));
    return rc == SQLITE_DONE ? ERROR_SUCCESS : s_.fail(rc);
}

// By the (key, name) index, in the file itself: the file in memory would
// look through all of the key's values.
LONG Store::FileReads::value(KeyId key, std::string_view name, FileValue& out) {
    if (!s_.st_) return ERROR_FILE_NOT_FOUND;
    Use u(s_.st_->valueRow);
    sqlite3_bind_int64(u.s, 1, key);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return s_.fail(rc);
    out = valueAt(u.s, 0);
    return ERROR_SUCCESS;
}

// The keys of a level go into temp.level0, and one statement reads what
// lies below them all.
LONG Store::FileReads::level(std::span<const KeyId> keys) {
    auto step = [&](sqlite3_stmt* st, KeyId bind, bool bound) -> LONG {
        Use u(st);
        if (bound) sqlite3_bind_int64(u.s, 1, bind);
        int rc = sqlite3_step(u.s);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : s_.fail(rc);
    };
    // Nothing empties the list after a read, so keys of an earlier call would otherwise add their
    // rows to this result.
    if (LONG e = step(s_.st_->level[0].clear, 0, false)) return e;
    for (KeyId k : keys)
        if (LONG e = step(s_.st_->noteTop, k, true)) return e;
    return ERROR_SUCCESS;
}

namespace {

// Keys whose ids lie close together are read over the range of their ids,
// passing over the few others in it; else one at a time through temp.level0.
bool closeTogether(std::span<const KeyId> keys) {
    // Needs at least one key, in ascending order, since the ends are taken as the lowest and
    // highest id. Ten keys allow a distance below 4 * 10 + 64 = 104: ids 100 to 203 are read as a
    // range, 100 to 204 are not.
    return static_cast<uint64_t>(keys.back() - keys.front()) < 4 * keys.size() + 64;
}

// A binary search, so keys must be in ascending order.
bool among(std::span<const KeyId> keys, KeyId k) { return std::binary_search(keys.begin(), keys.end(), k); }

}  // namespace

LONG Store::FileReads::childrenOf(std::span<const KeyId> parents, std::vector<FileChild>& out) {
    out.clear();
    if (!s_.st_ || parents.empty()) return ERROR_SUCCESS;
    if (const FileImage* im = s_.image()) {
        for (KeyId p : parents) {
            const uint32_t n = im->childCount(p);
            for (uint32_t i = 0; i < n; ++i) {
                FileImage::Child c = im->childAt(p, i);
                out.push_back({p, std::string(c.name), c.id});
            }
        }
        return ERROR_SUCCESS;
    }
    // The choice settles which statement runs and what it needs beforehand: two bound ends for a
    // range, or a filled temp.level0.
    const bool range = closeTogether(parents);
    if (!range)
        if (LONG e = level(parents)) return e;
    Use u(range ? s_.st_->childrenInRange : s_.st_->childrenOfLevel);
    if (range) {
        sqlite3_bind_int64(u.s, 1, parents.front());
        sqlite3_bind_int64(u.s, 2, parents.back());
    }
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId parent = sqlite3_column_int64(u.s, 0);
        // The range also returns children of parents nobody asked for.
        if (range && !among(parents, parent)) continue;
        out.push_back({parent,
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 1)),
                                   static_cast<size_t>(sqlite3_column_bytes(u.s, 1))),
                       sqlite3_column_int64(u.s, 2)});
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : s_.fail(rc);
}

// Fills two lists in step: out[i] is a value of the key owners[i], and a key without values
// appears in neither. The SQL path picks one of three statements by how close the keys and their
// rows lie, then sorts, so the result does not depend on the choice.
LONG Store::FileReads::valuesOf(std::span<const KeyId> keys, std::vector<KeyId>& owners, std::vector<FileValue>& out) {
    owners.clear();
    out.clear();
    if (!s_.st_ || keys.empty()) return ERROR_SUCCESS;
    if (const FileImage* im = s_.image()) {
        for (KeyId k : keys) {
            const uint32_t n = im->valueCount(k);
            for (uint32_t i = 0; i < n; ++i) {
                owners.push_back(k);
                out.push_back(fileValue(im->valueAt(k, i)));
            }
        }
        return ERROR_SUCCESS;
    }
    const bool range = closeTogether(keys);
    // Values written together lie together in the table: then they are read
    // in its own order, over the range of their rows.
    int64_t first = 0, last = -1, count = 0;
    if (range) {
        Use u(s_.st_->valueSpan);
        sqlite3_bind_int64(u.s, 1, keys.front());
        sqlite3_bind_int64(u.s, 2, keys.back());
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return s_.fail(rc);
        count = sqlite3_column_int64(u.s, 2);
        // No values in the range: there is no first or last row to read.
        if (count == 0) return ERROR_SUCCESS;
        first = sqlite3_column_int64(u.s, 0);
        last = sqlite3_column_int64(u.s, 1);
    }
    // A hundred values allow a distance below 2 * 100 + 64 = 264, so rows 1000 to 1263 are read in
    // table order and rows 1000 to 1264 by key range.
    const bool byRow = range && static_cast<uint64_t>(last - first) < 2 * static_cast<uint64_t>(count) + 64;
    if (!range)
        if (LONG e = level(keys)) return e;
    Use u(byRow ? s_.st_->valuesByRow : range ? s_.st_->valuesInRange : s_.st_->valuesOfLevel);
    if (byRow) {
        sqlite3_bind_int64(u.s, 1, first);
        sqlite3_bind_int64(u.s, 2, last);
    } else if (range) {
        sqlite3_bind_int64(u.s, 1, keys.front());
        sqlite3_bind_int64(u.s, 2, keys.back());
    }
    std::vector<KeyId> rowOwners;
    std::vector<FileValue> rows;
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId key = sqlite3_column_int64(u.s, 0);
        // Both range statements can pass over keys outside the list, byRow among them, as it
        // requires range.
        if (range && !among(keys, key)) continue;
        rowOwners.push_back(key);
        if (byRow) {
            // key, name, type, data in the table's order: the row is the rowid.
            FileValue v = valueAt(u.s, 0);
            // valueAt() has put column 0, here the key, into row; the rowid from column 4 replaces
            // it.
            v.row = sqlite3_column_int64(u.s, 4);
            rows.push_back(std::move(v));
        } else {
            rows.push_back(valueAt(u.s, 1));
        }
    }
    if (rc != SQLITE_DONE) return s_.fail(rc);
    // Grouped by key, ascending, and each key's values in their order.
    std::vector<uint32_t> order(rows.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes, so the values with their strings are moved just once, below. Owners 7, 5, 7
    // with rows 30, 31, 20 give the order 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return rowOwners[x] != rowOwners[y] ? rowOwners[x] < rowOwners[y] : rows[x].row < rows[y].row;
    });
    owners.reserve(rows.size());
    out.reserve(rows.size());
    for (uint32_t i : order) {
        owners.push_back(rowOwners[i]);
        out.push_back(std::move(rows[i]));
    }
    return ERROR_SUCCESS;
}

// Only the file in memory has seen every list: its children as they are
// there, and each child's values summed up as they were read. Otherwise the
// commit reads what it compares with, a level of a list at a time.
bool Store::FileReads::seen(KeyId parent, SeenChildren& out) {
    const FileImage* im = s_.image();
    return im && im->seen(parent, out);
}

LONG Store::FileReads::nextId(KeyId& out) {
    if (!s_.st_) {
        out = kRootId + 1;  // a hive not made yet holds its root only
        return ERROR_SUCCESS;
    }
    Use u(s_.st_->nextId);
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_ROW) return s_.fail(rc);
    out = sqlite3_column_int64(u.s, 0);
    return ERROR_SUCCESS;
}

LONG Store::apply(const NetChange& c) {
    auto run = [&](sqlite3_stmt* s, auto&& bind) -> LONG {
        Use u(s);
        bind(u.s);
        int rc = sqlite3_step(u.s);
        return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
    };
    for (const NetChange::RemovedValue& v : c.removedValues)
        if (LONG e = run(st_->deleteValueRow, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, v.before.row); }))
            return e;
    if (LONG e = removeTrees(c.removedTrees)) return e;
    for (const auto& renamed : c.renamedKeys)
        if (LONG e = run(st_->renameKey, [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, renamed.first);
                bindText(s, 2, renamed.second);
            }))
            return e;
    auto bindData = [](sqlite3_stmt* s, int i, const std::string& d) {
        // A zero-length blob must still be a blob, not NULL.
        sqlite3_bind_blob(s, i, d.empty() ? "" : d.data(), static_cast<int>(d.size()), SQLITE_STATIC);
    };
    for (const NetChange::ChangedValue& v : c.changedValues)
        if (LONG e = run(st_->updateValueRow, [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, v.row);
                bindText(s, 2, v.name);
                sqlite3_bind_int64(s, 3, v.type);
                bindData(s, 4, v.data);
            }))
            return e;
    for (const NetChange::Key& k : c.addedKeys)
        if (LONG e = run(st_->insertKey, [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, k.parent);
                bindText(s, 2, k.name);
                sqlite3_bind_int64(s, 3, k.id);
            }))
            return e;
    for (const NetChange::NewValue& v : c.addedValues)
        if (LONG e = run(v.byName ? st_->setValue : st_->insertValue, [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, v.key);
                bindText(s, 2, v.name);
                sqlite3_bind_int64(s, 3, v.type);
                bindData(s, 4, v.data);
            }))
            return e;
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// 5. Batches and snapshots
// ---------------------------------------------------------------------------

void Store::noteFailure(LONG e) {
    // These three codes are answers, not failures: deleting a value that is not there leaves the
    // batch usable. Of real failures the first one stays.
    if (batch_ && batchFailure_ == ERROR_SUCCESS && e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND &&
        e != ERROR_MORE_DATA && e != ERROR_NO_MORE_ITEMS)
        batchFailure_ = e;
}

LONG Store::beginBatch() {
    if (batch_ || snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    batch_ = true;
    batchFailure_ = ERROR_SUCCESS;
    LONG e = ERROR_SUCCESS;
    HiveFile kind = HiveFile::Present;
    if ((e = writeAccess()) != ERROR_SUCCESS) {
    } else if (!db_ && (e = probe(kind)) == ERROR_SUCCESS && kind != HiveFile::Present) {
        // Made only when the commit has something to write: an OK that
        // changes nothing leaves no hive without keys behind.
        batchDeferred_ = true;
    } else if (e == ERROR_SUCCESS && (!db_ || !st_)) {
        if (db_) disconnect();
        e = connect(true);
        if (e == ERROR_SUCCESS && (readOnly_ || !st_)) e = ERROR_ACCESS_DENIED;
    }
    if (!fileReads_) fileReads_ = std::make_unique<FileReads>(*this);
    if (e == ERROR_SUCCESS && !batchDeferred_) e = lockForBatch();
    nextId_ = 0;
    madeFrom_ = 0;
    batchFailure_ = e;
    if (!pending_) pending_ = std::make_unique<Pending>(*fileReads_);
    pending_->clear();
    return e;
}

LONG Store::lockForBatch() {
    if (LONG e = exec(st_->beginWrite)) return e;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &readVersion_);
    batchVersion_ = true;
    journalBegin();
    return ERROR_SUCCESS;
}

LONG Store::createDeferred() {
    batchDeferred_ = false;
    if (LONG e = connect(true)) return e;
    if (readOnly_ || !st_) return ERROR_ACCESS_DENIED;
    if (LONG e = lockForBatch()) return e;
    // The batch read an empty tree: another program that made the hive
    // meanwhile and wrote to it would have its keys taken for the batch's.
    sqlite3_stmt* q = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT (SELECT count(*) FROM key) + (SELECT count(*) FROM value)", -1, &q, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(q);
    const bool rootOnly = rc == SQLITE_ROW && sqlite3_column_int64(q, 0) == 1;
    sqlite3_finalize(q);
    if (rc != SQLITE_ROW) return fail(rc);
    return rootOnly ? ERROR_SUCCESS : ERROR_BUSY;
}

namespace {
// One for the whole process; while it is null, writePending() skips the handles.
HandleFixer handleFixer = nullptr;
}

void setHandleFixer(HandleFixer fixer) { handleFixer = fixer; }

LONG Store::writePending() {
    NetChange change;
    LONG failed = netChange(*pending_, *fileReads_, change);
    if (failed) return failed;
    if (batchDeferred_ && !change.empty()) {
        if (LONG e = createDeferred()) return e;
        if (LONG e = netChange(*pending_, *fileReads_, change)) return e;
    }
    if (!change.empty()) {
        LONG e = recordNetChange(change, *fileReads_, paths(), *journal_);
        // What is written ahead lies in the file: its keys' paths are read
        // from there, and the paths met so far need not be held.
        paths().clear();
        if (e) return e;
    }
    if (!change.empty()) {
        forgetImage();
        batchWrote_ = true;
    }
    if (LONG e = apply(change)) return e;
    // Keys are added with ids from the file's next one up, and no other
    // writer adds any while the batch holds the lock: those from the first
    // added here up are the batch's own.
    if (!madeFrom_ && !change.addedKeys.empty()) madeFrom_ = change.addedKeys.front().id;
    if (handleFixer) {
        // Made keys are now the stored keys they stand in for or the keys
        // added; a stored key the batch deleted is gone, even where a key
        // made under its name kept its row.
        handleFixer([&](KeyId id) -> KeyId {
            if (Pending::isNew(id)) return change.becameOf(id);
            bool alive = true;
            if (pending_->storedAlive(id, alive) != ERROR_SUCCESS) return id;
            return alive ? id : 0;
        });
    }
    pending_->clear();
    pending_->madeFrom(madeFrom_);
    keysRemoved();
    return ERROR_SUCCESS;
}

LONG Store::commitBatch() {
    if (!batch_) return ERROR_INVALID_PARAMETER;
    LONG e = batchFailure_;
    if (e == ERROR_SUCCESS && (batchDeferred_ || (db_ && !sqlite3_get_autocommit(db_))) && !pending_->empty())
        e = writePending();
    const bool open = db_ && !sqlite3_get_autocommit(db_);
    if (e == ERROR_SUCCESS && open) e = journal_->finish();
    if (e == ERROR_SUCCESS && open) e = exec(st_->commit);
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->rollback);
    journalEnded(e == ERROR_SUCCESS && open);
    keysRemoved();
    pending_->clear();
    // Read in the transaction after a write ahead, the image holds rows
    // that are gone when it does not commit.
    if (batchWrote_ || e != ERROR_SUCCESS) forgetImage();
    batchWrote_ = false;
    batchVersion_ = false;
    batchDeferred_ = false;
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
    return e;
}

void Store::rollbackBatch() {
    if (!batch_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->rollback);
    journalEnded(false);
    keysRemoved();
    if (pending_) pending_->clear();
    if (batchWrote_) forgetImage();
    batchWrote_ = false;
    batchVersion_ = false;
    batchDeferred_ = false;
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
}

// What the commit would record: what was written ahead of it, and the net
// difference of what waits, worked out as the commit would but not applied.
LONG Store::pendingChanges(std::vector<Change>& out) {
    out.clear();
    if (!batch_) return ERROR_INVALID_PARAMETER;
    if (batchFailure_) return batchFailure_;
    if (!batchDeferred_ && (!db_ || sqlite3_get_autocommit(db_) || !journal_)) return ERROR_SUCCESS;
    if (journal_)
        if (LONG e = journal_->recordedSoFar(out)) return e;
    if (pending_->empty()) return ERROR_SUCCESS;
    NetChange change;
    if (LONG e = netChange(*pending_, *fileReads_, change)) return e;
    // A batch whose hive is not made yet collects into a journal of no file.
    Journal unmade(nullptr);
    Journal& journal = journal_ ? *journal_ : unmade;
    journal.collectInto(&out);
    LONG e = recordNetChange(change, *fileReads_, paths(), journal);
    journal.collectInto(nullptr);
    paths().clear();
    return e;
}

LONG Store::beginSnapshot() {
    if (batch_ || snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    if (LONG e = connectIfPresent()) return e;
    if (!db_) return ERROR_PATH_NOT_FOUND;  // no hive yet: nothing to take a snapshot of
    // Stays set even without a tree, where no transaction is begun, so that write() and
    // beginBatch() refuse in that case too.
    snapshot_ = true;
    if (!st_) return ERROR_SUCCESS;  // no tree yet: it stays empty for the snapshot
    if (LONG e = exec(st_->beginRead)) {
        snapshot_ = false;
        return e;
    }
    // BEGIN alone takes no snapshot; the first read does.
    if (LONG e = exec(st_->startRead)) {
        // BEGIN had succeeded, so its transaction must be closed before the snapshot is given up.
        exec(st_->rollback);
        snapshot_ = false;
        return e;
    }
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &readVersion_);
    return ERROR_SUCCESS;
}

void Store::idle() { endReads(); }

void Store::endSnapshot() {
    if (!snapshot_) return;
    // Nothing was written, as write() refuses during a snapshot, so the COMMIT just ends the read.
    // A snapshot without a tree has no transaction to end.
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->commit);
    snapshot_ = false;
}

}  // namespace platform::registry
