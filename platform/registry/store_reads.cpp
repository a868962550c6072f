#include <sqlite3.h>

#include <algorithm>

#include "platform/registry/errors.h"
#include "platform/registry/file_image.h"
#include "platform/registry/pending.h"
#include "platform/registry/store.h"
#include "platform/registry/store_sql.h"
#include "platform/text/no_case.h"
#include "platform/threads/pool.h"

namespace platform::registry {

// ---------------------------------------------------------------------------
// 3. Reads
// ---------------------------------------------------------------------------

// In a batch, what it wrote comes first: Pending answers, and asks the
// file for the rest through the file* reads below.

LONG Store::child(KeyId parent, std::string_view name, KeyId& out) {
    if (batch_ && pending_) return pending_->child(parent, name, out);
    return fileChild(parent, name, out);
}

LONG Store::exists(KeyId id, bool& exists) {
    if (batch_ && pending_) return pending_->exists(id, exists);
    return storedKeyExists(id, exists);
}

// ---------------------------------------------------------------------------
// The file in memory

namespace {
size_t imageLimit = size_t(1) << 30;
// A listing this long tells that a large part of the tree is being read.
size_t imageFrom = 256;
}  // namespace

void setImageMemory(size_t bytes) { imageLimit = bytes; }
void setImageListing(size_t subkeys) { imageFrom = subkeys; }

const FileImage* Store::image() {
    if (!image_) return nullptr;
    if (imageVersion_ != stamp().external) {
        forgetImage();
        return nullptr;
    }
    return image_.get();
}

void Store::forgetImage() { image_.reset(); }

std::shared_ptr<const FileImage> Store::imageOfChildren(KeyId parent) {
    if (batch_ && pending_ && pending_->holdsChildren(parent)) return nullptr;
    if (readScope() != ERROR_SUCCESS || !st_ || !image()) return nullptr;
    return image_;
}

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

}  // namespace

// Two connections see the same state of the file when no other one commits
// between the start of their reads: the second one's data version, read
// before this one's reads begin again and after its own have begun, tells.
// Within a batch that has written nothing yet, the write lock it holds keeps
// every other writer out. A snapshot must go on reading its state: it reads
// on one connection.
std::vector<sqlite3*> Store::moreReaders(size_t count) {
    std::vector<sqlite3*> readers;
    if (snapshot_ || (batch_ && (batchWrote_ || !batchVersion_)) || (!batch_ && !readTxn_)) return readers;
    auto none = [&readers] {
        for (sqlite3* r : readers) sqlite3_close_v2(r);
        readers.clear();
        return readers;
    };
    for (size_t i = 0; i < count; ++i) {
        sqlite3* b = nullptr;
        if (sqlite3_open_v2(uri_.c_str(), &b, SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(b);
            return none();
        }
        sqlite3_exec(b, kCacheSize, nullptr, nullptr, nullptr);
        readers.push_back(b);
    }
    if (readers.empty()) return readers;
    // No other writer may commit between the first reader's two looks at
    // its data version: every transaction begun in between sees one state.
    int64_t before = 0, after = 0;
    bool same = dataVersion(readers[0], before) == SQLITE_OK;
    if (same && !batch_) {
        endReads();
        same = readScope() == ERROR_SUCCESS && readTxn_;
    }
    for (sqlite3* r : readers)
        same = same &&
            sqlite3_exec(r, "BEGIN; SELECT count(*) FROM key WHERE id = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    same = same && dataVersion(readers[0], after) == SQLITE_OK && after == before;
    if (!same) return none();
    return readers;
}

// Read in the transaction that is open; on any failure the reads go on
// through SQL, which then report it.
void Store::readImage() {
    if (image() || !db_ || !st_ || imageLimit == 0) return;
    sqlite3_stmt* s = nullptr;
    int64_t fileBytes = -1;
    if (sqlite3_prepare_v2(db_, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        fileBytes = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    if (fileBytes < 0 || static_cast<uint64_t>(fileBytes) > imageLimit) return;
    const unsigned version = stamp().external;
    // Up to three more connections, as the pool's threads allow: the keys
    // in two parts, the values in two ranges.
    std::vector<sqlite3*> more = moreReaders(std::min<size_t>(threads::most() - 1, 3));
    auto close = [&more] {
        for (sqlite3* r : more) {
            sqlite3_exec(r, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(r);
        }
        more.clear();
    };
    if (stamp().external != version) {
        // Another writer committed as the reads began again: what the
        // caller just read is older than what would be read now.
        close();
        return;
    }
    std::unique_ptr<FileImage> m;
    int rc = FileImage::read(db_, more, static_cast<size_t>(fileBytes), m);
    close();
    if (rc != SQLITE_OK || m->bytes() > imageLimit) return;
    image_ = std::move(m);
    imageVersion_ = stamp().external;
    forgetChildValues();
}

// ---------------------------------------------------------------------------

LONG Store::fileChild(KeyId parent, std::string_view name, KeyId& out) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    if (const FileImage* im = image()) return im->child(parent, name, out) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    Use u(st_->child);
    sqlite3_bind_int64(u.s, 1, parent);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(u.s, 0);
        // The one subkey of an entry, opened by name (a group's Members):
        // then all of its subkeys have been seen.
        if (knownSubkeys(parent) == 1 && !seen().lists.count(parent)) {
            Seen::List& l = seen().lists[parent];
            l.names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 1)),
                                 static_cast<size_t>(sqlite3_column_bytes(u.s, 1)));
            l.ids.push_back(out);
        }
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

Store::Seen& Store::seen() {
    if (!seen_) seen_ = std::make_unique<Seen>();
    const unsigned now = stamp().external;
    if (seen_->version != now) {
        seen_->lists.clear();
        seen_->version = now;
    }
    return *seen_;
}

void Store::forgetSeen() {
    if (seen_) seen_->lists.clear();
}

int32_t Store::knownSubkeys(KeyId key) {
    ChildValues& c = childValues_;
    if (!c.subkeysRead || !listedChild(key)) return -1;
    auto it = std::lower_bound(c.subkeys.begin(), c.subkeys.end(), key,
                               [](const ChildValues::Subkeys& r, KeyId k) { return r.key < k; });
    return it != c.subkeys.end() && it->key == key ? static_cast<int32_t>(it->count) : 0;
}

// A listed key's children's values and subkeys, once read for all of them.
void Store::noteChildValues() {
    auto it = seen().lists.find(childValues_.parent);
    if (it == seen().lists.end()) return;
    Seen::List& l = it->second;
    l.values.assign(l.ids.size(), Fingerprint{});
    for (size_t i = 0; i < l.ids.size(); ++i)
        if (const ChildValues::Span* span = spanOf(l.ids[i]))
            for (uint32_t r = span->begin; r < span->end; ++r) {
                const ChildValues::Row& row = childValues_.rows[r];
                l.values[i].add(row.name, row.type, row.data);
            }
}

void Store::noteChildSubkeys() {
    auto it = seen().lists.find(childValues_.parent);
    if (it == seen().lists.end()) return;
    Seen::List& l = it->second;
    l.subkeys.assign(l.ids.size(), 0);
    const auto& sub = childValues_.subkeys;
    for (size_t i = 0; i < l.ids.size(); ++i) {
        auto at = std::lower_bound(sub.begin(), sub.end(), l.ids[i],
                                   [](const ChildValues::Subkeys& r, KeyId k) { return r.key < k; });
        if (at != sub.end() && at->key == l.ids[i]) l.subkeys[i] = static_cast<int32_t>(at->count);
    }
}

LONG Store::storedKeyExists(KeyId id, bool& exists) {
    if (LONG e = readScope()) return e;
    if (!st_) {
        exists = id == kRootId;
        return ERROR_SUCCESS;
    }
    if (const FileImage* im = image()) {
        exists = im->exists(id);
        return ERROR_SUCCESS;
    }
    Use u(st_->exists);
    sqlite3_bind_int64(u.s, 1, id);
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    exists = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

LONG Store::children(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids, KeyId above) {
    if (batch_ && pending_ && pending_->holdsChildren(parent)) return pending_->children(parent, out, ids);
    out.clear();
    if (ids) ids->clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (image()) return fileChildren(parent, out, ids);
    // An entry of the list being read that has no subkeys, as most have
    // none: known without a query.
    DWORD known = 0;
    LONG cached = cachedSubkeyCount(parent, known);
    if (cached != -1 && cached != ERROR_SUCCESS) return cached;
    if (cached == ERROR_SUCCESS && known == 0) return ERROR_SUCCESS;
    if (LONG e = fileChildren(parent, out, ids)) return e;
    if (ids && ids->size() >= imageFrom) {
        readImage();
        if (image()) return ERROR_SUCCESS;
    }
    if (ids) {
        Seen::List& l = seen().lists[parent];
        l.names = out;
        l.ids = *ids;
        l.values.clear();
        l.subkeys.clear();
    }
    // Listed again after another writer's commit: what was read is stale.
    // A listing below one of the children keeps what was read of them all:
    // a loader that lists what lies in each entry (a group's members) goes
    // back to the next entry, whose values are then still at hand.
    const bool sameFile = childValues_.external == stamp().external;
    auto isChild = [&](KeyId k) {
        return k && std::binary_search(childValues_.ids.begin(), childValues_.ids.end(), k);
    };
    const bool ofAChild = childValues_.parent && sameFile && (isChild(parent) || isChild(above));
    if (ids && !ofAChild && (childValues_.parent != parent || !sameFile)) {
        forgetChildValues();
        childValues_.parent = parent;
        childValues_.external = stamp().external;
        childValues_.ids = *ids;
        if (!std::is_sorted(childValues_.ids.begin(), childValues_.ids.end()))
            std::sort(childValues_.ids.begin(), childValues_.ids.end());
    }
    return ERROR_SUCCESS;
}

// A list written in one go has its children's ids close together, and
// their values lie together in the value table: they are then read in the
// table's own order, far faster than through the index child by child.
// Otherwise, child by child.
LONG Store::readChildValues() {
    ChildValues& c = childValues_;
    KeyId lo = c.ids.front(), hi = c.ids.back();
    int64_t first = 0, last = -1, count = 0;
    if (static_cast<uint64_t>(hi - lo) < 2 * c.ids.size() + 64) {
        Use u(st_->valueSpan);
        sqlite3_bind_int64(u.s, 1, lo);
        sqlite3_bind_int64(u.s, 2, hi);
        int rc = sqlite3_step(u.s);
        if (rc != SQLITE_ROW) return fail(rc);
        count = sqlite3_column_int64(u.s, 2);
        if (count == 0) {  // no child has values
            noteChildValues();
            return ERROR_SUCCESS;
        }
        first = sqlite3_column_int64(u.s, 0);
        last = sqlite3_column_int64(u.s, 1);
    }
    bool byRow = count > 0 && static_cast<uint64_t>(last - first) < 2 * static_cast<uint64_t>(count) + 64;
    Use u(byRow ? st_->valuesByRow : st_->childValues);
    if (byRow) {
        sqlite3_bind_int64(u.s, 1, first);
        sqlite3_bind_int64(u.s, 2, last);
    } else {
        sqlite3_bind_int64(u.s, 1, c.parent);
    }
    int rc;
    bool grouped = true;  // each key's rows together, the keys ascending
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId k = sqlite3_column_int64(u.s, 0);
        // Rows of keys that are not children are passed over.
        if (byRow && !std::binary_search(c.ids.begin(), c.ids.end(), k)) continue;
        if (!c.rows.empty() && c.rows.back().key > k) grouped = false;
        const void* p = sqlite3_column_blob(u.s, 3);
        c.rows.push_back({k,
                          std::string(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 1)),
                                      static_cast<size_t>(sqlite3_column_bytes(u.s, 1))),
                          static_cast<DWORD>(sqlite3_column_int64(u.s, 2)),
                          std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 3))),
                          sqlite3_column_int64(u.s, 4)});
    }
    if (rc != SQLITE_DONE) return fail(rc);
    // Rows read in the table's order are in each key's order; the join's
    // come in no order to rely on.
    if (!grouped || !byRow)
        std::sort(c.rows.begin(), c.rows.end(), [](const ChildValues::Row& a, const ChildValues::Row& b) {
            return a.key != b.key ? a.key < b.key : a.row < b.row;
        });
    for (uint32_t i = 0; i < c.rows.size(); ++i) {
        if (c.spans.empty() || c.spans.back().key != c.rows[i].key) c.spans.push_back({c.rows[i].key, i, i});
        c.spans.back().end = i + 1;
    }
    noteChildValues();
    return ERROR_SUCCESS;
}

// Subkeys of the children, grouped by child: over the range of their ids
// when those lie close together (passing over keys of other parents in it),
// else through the children themselves. A list whose entries have no
// subkeys, as most have none, gets no row back.
LONG Store::readChildSubkeys() {
    ChildValues& c = childValues_;
    KeyId lo = c.ids.front(), hi = c.ids.back();
    bool byRange = static_cast<uint64_t>(hi - lo) < 2 * c.ids.size() + 64;
    Use u(byRange ? st_->subkeysByParentRange : st_->grandchildren);
    if (byRange) {
        sqlite3_bind_int64(u.s, 1, lo);
        sqlite3_bind_int64(u.s, 2, hi);
    } else {
        sqlite3_bind_int64(u.s, 1, c.parent);
    }
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        KeyId k = sqlite3_column_int64(u.s, 0);
        if (byRange && !std::binary_search(c.ids.begin(), c.ids.end(), k)) continue;
        c.subkeys.push_back(
            {k, static_cast<DWORD>(sqlite3_column_int64(u.s, 1)), static_cast<DWORD>(sqlite3_column_int64(u.s, 2))});
    }
    if (rc != SQLITE_DONE) return fail(rc);
    auto byKey = [](const ChildValues::Subkeys& a, const ChildValues::Subkeys& b) { return a.key < b.key; };
    if (!std::is_sorted(c.subkeys.begin(), c.subkeys.end(), byKey))
        std::sort(c.subkeys.begin(), c.subkeys.end(), byKey);
    noteChildSubkeys();
    return ERROR_SUCCESS;
}

bool Store::listedChild(KeyId key) {
    ChildValues& c = childValues_;
    if (!c.parent) return false;
    if (key != c.lastChild) {
        if (!std::binary_search(c.ids.begin(), c.ids.end(), key)) return false;
        c.lastChild = key;
    }
    if (stamp().external != c.external) {
        forgetChildValues();
        return false;
    }
    return true;
}

bool Store::secondChild(KeyId key) {
    // One child alone is read as usual: a single look-up is no listing.
    ChildValues& c = childValues_;
    if (c.firstAsked == 0 || c.firstAsked == key) {
        c.firstAsked = key;
        return false;
    }
    return true;
}

const Store::ChildValues::Span* Store::spanOf(KeyId key) {
    ChildValues& c = childValues_;
    if (key == c.lastSpanKey) return c.lastSpan;
    auto span = std::lower_bound(c.spans.begin(), c.spans.end(), key,
                                 [](const ChildValues::Span& r, KeyId k) { return r.key < k; });
    c.lastSpanKey = key;
    c.lastSpan = span == c.spans.end() || span->key != key ? nullptr : &*span;
    return c.lastSpan;
}

LONG Store::cachedValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    ChildValues& c = childValues_;
    if (!listedChild(key)) return -1;
    if (!c.read) {
        if (!secondChild(key)) return -1;
        if (LONG e = readChildValues()) {
            forgetChildValues();
            return e;
        }
        c.read = true;
    }
    const ChildValues::Span* span = spanOf(key);
    if (!span) return ERROR_FILE_NOT_FOUND;
    for (uint32_t i = span->begin; i < span->end; ++i) {
        const ChildValues::Row& r = c.rows[i];
        if (text::equalsNoCase(r.name, name)) {  // as the table's collation compares
            type = r.type;
            data = r.data;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG Store::cachedInfo(KeyId key, bool subkeys, bool values, KeyInfo& out) {
    ChildValues& c = childValues_;
    if (!listedChild(key)) return -1;
    bool valuesMissing = values && !c.read, subkeysMissing = subkeys && !c.subkeysRead;
    if ((valuesMissing || subkeysMissing) && !secondChild(key)) return -1;
    if (valuesMissing) {
        if (LONG e = readChildValues()) {
            forgetChildValues();
            return e;
        }
        c.read = true;
    }
    if (subkeysMissing) {
        if (LONG e = readChildSubkeys()) {
            forgetChildValues();
            return e;
        }
        c.subkeysRead = true;
    }
    if (values) {
        if (const ChildValues::Span* span = spanOf(key)) {
            out.values = span->end - span->begin;
            for (uint32_t i = span->begin; i < span->end; ++i) {
                out.maxValueName = std::max(out.maxValueName, static_cast<DWORD>(c.rows[i].name.size()));
                out.maxValueData = std::max(out.maxValueData, static_cast<DWORD>(c.rows[i].data.size()));
            }
        }
    }
    if (subkeys) {
        auto it = std::lower_bound(c.subkeys.begin(), c.subkeys.end(), key,
                                   [](const ChildValues::Subkeys& r, KeyId k) { return r.key < k; });
        if (it != c.subkeys.end() && it->key == key) {
            out.subkeys = it->count;
            out.maxSubkeyName = it->maxName;
        }
    }
    return ERROR_SUCCESS;
}

LONG Store::cachedValues(KeyId key, std::vector<Value>& out) {
    ChildValues& c = childValues_;
    if (!listedChild(key)) return -1;
    if (!c.read) {
        if (!secondChild(key)) return -1;
        if (LONG e = readChildValues()) {
            forgetChildValues();
            return e;
        }
        c.read = true;
    }
    if (const ChildValues::Span* span = spanOf(key))
        for (uint32_t i = span->begin; i < span->end; ++i)
            out.push_back({c.rows[i].name, c.rows[i].type, c.rows[i].data});
    return ERROR_SUCCESS;
}

LONG Store::cachedSubkeyCount(KeyId key, DWORD& out) {
    KeyInfo info;
    LONG e = cachedInfo(key, true, false, info);
    if (e == ERROR_SUCCESS) out = info.subkeys;
    return e;
}

LONG Store::info(KeyId key, bool subkeys, bool values, KeyInfo& out) {
    out = KeyInfo{};
    if (batch_ && pending_ && (pending_->holdsChildren(key) || pending_->holdsValues(key))) {
        if (subkeys && pending_->holdsChildren(key)) {
            if (LONG e = pending_->children(key, scratchNames_, nullptr)) return e;
            out.subkeys = static_cast<DWORD>(scratchNames_.size());
            for (const std::string& n : scratchNames_)
                out.maxSubkeyName = std::max(out.maxSubkeyName, static_cast<DWORD>(n.size()));
        } else if (subkeys) {
            if (LONG e = fileSubkeyInfo(key, out)) return e;
        }
        if (values && pending_->holdsValues(key)) {
            pending_->valueInfo(key, out);
        } else if (values) {
            if (LONG e = fileValueInfo(key, out)) return e;
        }
        return ERROR_SUCCESS;
    }
    if (LONG e = readScope()) return e;
    if (!st_ || (!subkeys && !values)) return ERROR_SUCCESS;
    if (const FileImage* im = image()) {
        im->info(key, subkeys, values, out);
        return ERROR_SUCCESS;
    }
    LONG cached = cachedInfo(key, subkeys, values, out);
    if (cached != -1) return cached;
    out = KeyInfo{};
    if (subkeys)
        if (LONG e = fileSubkeyInfo(key, out)) return e;
    if (values)
        if (LONG e = fileValueInfo(key, out)) return e;
    return ERROR_SUCCESS;
}

LONG Store::fileChildren(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids) {
    if (const FileImage* im = image()) {
        const uint32_t n = im->childCount(parent);
        out.reserve(out.size() + n);
        if (ids) ids->reserve(ids->size() + n);
        for (uint32_t i = 0; i < n; ++i) {
            FileImage::Child c = im->childAt(parent, i);
            out.emplace_back(c.name);
            if (ids) ids->push_back(c.id);
        }
        return ERROR_SUCCESS;
    }
    Use u(st_->children);
    sqlite3_bind_int64(u.s, 1, parent);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(u.s, 0)));
        if (ids) ids->push_back(sqlite3_column_int64(u.s, 1));
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG Store::fileSubkeyInfo(KeyId key, KeyInfo& out) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (const FileImage* im = image()) {
        im->info(key, true, false, out);
        return ERROR_SUCCESS;
    }
    Use u(st_->subkeyInfo);
    sqlite3_bind_int64(u.s, 1, key);
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_ROW) return fail(rc);
    out.subkeys = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    out.maxSubkeyName = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
    return ERROR_SUCCESS;
}

LONG Store::fileValueInfo(KeyId key, KeyInfo& out) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (const FileImage* im = image()) {
        im->info(key, false, true, out);
        return ERROR_SUCCESS;
    }
    Use u(st_->valueInfo);
    sqlite3_bind_int64(u.s, 1, key);
    int rc = sqlite3_step(u.s);
    if (rc != SQLITE_ROW) return fail(rc);
    out.values = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    out.maxValueName = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
    out.maxValueData = static_cast<DWORD>(sqlite3_column_int64(u.s, 2));
    return ERROR_SUCCESS;
}

LONG Store::readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data) {
    if (batch_ && pending_ && pending_->holdsValues(key)) return pending_->readValue(key, name, type, data);
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    if (const FileImage* im = image()) return im->value(key, name, type, data) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    LONG cached = cachedValue(key, name, type, data);
    if (cached != -1) return cached;
    Use u(st_->readValue);
    sqlite3_bind_int64(u.s, 1, key);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return fail(rc);
    type = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    const void* p = sqlite3_column_blob(u.s, 1);
    valueBuf_.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 1)));
    data = valueBuf_;
    return ERROR_SUCCESS;
}

LONG Store::values(KeyId key, std::vector<Value>& out) {
    if (batch_ && pending_ && pending_->holdsValues(key)) {
        pending_->values(key, out);
        return ERROR_SUCCESS;
    }
    out.clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (const FileImage* im = image()) {
        const uint32_t n = im->valueCount(key);
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            FileImage::Value v = im->valueAt(key, i);
            out.push_back({std::string(v.name), v.type, std::string(v.data)});
        }
        return ERROR_SUCCESS;
    }
    LONG cached = cachedValues(key, out);
    if (cached != -1) return cached;
    Use u(st_->values);
    sqlite3_bind_int64(u.s, 1, key);
    int rc;
    while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
        Value v;
        v.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(u.s, 0)));
        v.type = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
        const void* p = sqlite3_column_blob(u.s, 2);
        v.data.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 2)));
        out.push_back(std::move(v));
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

}  // namespace platform::registry
