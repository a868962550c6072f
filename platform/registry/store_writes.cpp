#include <algorithm>

#include "platform/registry/errors.h"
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
    forgetChildValues();
    if (batch_) {
        if (batchFailure_) return batchFailure_;
        LONG e = op();
        noteFailure(e);
        return e;
    }
    if (LONG e = writeAccess()) return e;
    if (!db_ || !st_) {
        if (db_) disconnect();
        if (LONG e = connect(true)) return e;
        if (readOnly_ || !st_) return ERROR_ACCESS_DENIED;
    }
    if (LONG e = exec(st_->beginWrite)) return e;
    nextId_ = 0;
    LONG e = op();
    if (e == ERROR_SUCCESS) e = exec(st_->commit);
    if (e != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    return e;
}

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

LONG Store::createPath(KeyId parent, const std::vector<std::string_view>& names, KeyId& out, bool& created) {
    created = false;
    KeyId at = parent;
    size_t i = 0;
    // Outside a batch, look first: opening an existing key must not write.
    // Inside one the transaction is open anyway, and the last level is
    // usually new (a save step making its entries, an import its keys), so
    // for that level the insert goes first and a look-up only follows a
    // conflict; the levels above it usually exist and are looked up.
    size_t lookups = batch_ && !names.empty() ? names.size() - 1 : names.size();
    for (; i < lookups; ++i) {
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
            cur = next;
        }
        out = cur;
        return ERROR_SUCCESS;
    });
}

LONG Store::setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size) {
    ++valuesChanged_;
    return write([&]() -> LONG {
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
    return write([&]() -> LONG {
        Use u(st_->deleteValue);
        sqlite3_bind_int64(u.s, 1, key);
        bindText(u.s, 2, name);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_DONE) return fail(rc);
        return sqlite3_changes(db_) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG Store::deleteTree(KeyId id) {
    return write([&]() -> LONG {
        auto step = [&](sqlite3_stmt* s, KeyId bind = 0) -> LONG {
            Use u(s);
            if (bind) sqlite3_bind_int64(u.s, 1, bind);
            int rc = sqlite3_step(u.s);
            return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
        };
        if (LONG e = step(st_->raiseDeleted)) return e;
        for (auto& l : st_->level)
            if (LONG e = step(l.clear)) return e;
        if (LONG e = step(st_->noteTop, id)) return e;
        for (int cur = 0;; cur = 1 - cur) {
            const Statements::Level& l = st_->level[cur];
            if (LONG e = step(l.values)) return e;
            if (LONG e = step(l.noteChildren)) return e;
            bool more = sqlite3_changes(db_) > 0;
            if (more) {
                if (LONG e = step(l.children)) return e;
            }
            if (LONG e = step(l.clear)) return e;
            if (!more) break;
        }
        if (LONG e = step(st_->deleteKey, id)) return e;
        keysRemoved();
        return ERROR_SUCCESS;
    });
}

// ---------------------------------------------------------------------------
// 5. Batches and snapshots
// ---------------------------------------------------------------------------

void Store::noteFailure(LONG e) {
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
    if ((e = writeAccess()) != ERROR_SUCCESS) {
    } else if (!db_ || !st_) {
        if (db_) disconnect();
        e = connect(true);
        if (e == ERROR_SUCCESS && (readOnly_ || !st_)) e = ERROR_ACCESS_DENIED;
    }
    if (e == ERROR_SUCCESS) e = exec(st_->beginWrite);
    nextId_ = 0;
    batchFailure_ = e;
    return e;
}

LONG Store::commitBatch() {
    if (!batch_) return ERROR_INVALID_PARAMETER;
    LONG e = batchFailure_;
    bool open = db_ && !sqlite3_get_autocommit(db_);
    if (e == ERROR_SUCCESS && open) e = exec(st_->commit);
    if (db_ && !sqlite3_get_autocommit(db_)) {
        exec(st_->rollback);
        keysRemoved();
    }
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
    return e;
}

void Store::rollbackBatch() {
    if (!batch_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->rollback);
    keysRemoved();
    batch_ = false;
    batchFailure_ = ERROR_SUCCESS;
}

LONG Store::beginSnapshot() {
    if (batch_ || snapshot_) return ERROR_INVALID_PARAMETER;
    endReads();
    if (LONG e = connectIfPresent()) return e;
    if (!db_) return ERROR_PATH_NOT_FOUND;  // no hive yet: nothing to take a snapshot of
    snapshot_ = true;
    if (!st_) return ERROR_SUCCESS;  // no tree yet: it stays empty for the snapshot
    if (LONG e = exec(st_->beginRead)) {
        snapshot_ = false;
        return e;
    }
    // BEGIN alone takes no snapshot; the first read does.
    if (LONG e = exec(st_->startRead)) {
        exec(st_->rollback);
        snapshot_ = false;
        return e;
    }
    return ERROR_SUCCESS;
}

void Store::idle() { endReads(); }

void Store::endSnapshot() {
    if (!snapshot_) return;
    if (db_ && !sqlite3_get_autocommit(db_)) exec(st_->commit);
    snapshot_ = false;
}

}  // namespace platform::registry
