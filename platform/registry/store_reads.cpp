/*
 * Answers the store's reads from one of three sources, tried in order: the Pending changes of an
 * open batch, an image of the file held in memory, and prepared SQL statements. Outside Pending, a
 * read first opens the read scope, then tests st_, and only then asks image(), which drops an
 * image whose version no longer matches. Once there is an image its answer is final, so a miss in
 * it is not tried again in SQL. A long listing through SQL makes readImage() load an image for
 * later reads. Callers may keep a Placed, which spares them the search for a key while the same
 * image is held.
 */
#include <sqlite3.h>

#include <algorithm>

#include "platform/registry/errors.h"
#include "platform/registry/file_image.h"
#include "platform/registry/journal.h"
#include "platform/registry/pending.h"
#include "platform/registry/same_state.h"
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

LONG Store::child(KeyId parent, std::string_view name, KeyId& out, Placed* where, Placed* childWhere) {
    Placed found;  // not known unless the file in memory answers
    const LONG e = placedChild(parent, name, out, where, found);
    // Written on every path, so that a place from an earlier lookup does not survive one that
    // failed or went through SQL.
    if (childWhere) *childWhere = found;
    return e;
}

LONG Store::placedChild(KeyId parent, std::string_view name, KeyId& out, Placed* where, Placed& found) {
    if (batch_ && pending_) return pending_->child(parent, name, out);
    // With no place to use or fill there is nothing to gain over the lookup by id; fileChild()
    // opens the read scope itself.
    if (!where) return fileChild(parent, name, out);
    if (LONG e = readScope()) return e;
    uint32_t at = 0;
    const FileImage* im = st_ ? placed(parent, where, at) : nullptr;
    if (!im) return fileChild(parent, name, out);
    // A parent that is not in the image passes its kNowhere on and ends as not found, without a
    // search for the name.
    const uint32_t c = at == FileImage::kNowhere ? at : im->childPlace(at, name);
    if (c == FileImage::kNowhere) return ERROR_FILE_NOT_FOUND;
    out = im->keyAt(c).id;
    // The child's place goes out with the image's number, so that the next read below the child
    // can skip placeOf().
    found = {imageNumber_, c};
    return ERROR_SUCCESS;
}

LONG Store::exists(KeyId id, bool& exists) {
    if (batch_ && pending_) return pending_->exists(id, exists);
    return storedKeyExists(id, exists);
}

// ---------------------------------------------------------------------------
// The file in memory

namespace {
// 1 GiB (1 << 30 = 1073741824 bytes). readImage() holds both the size of the file and the size of
// the finished image against it.
size_t imageLimit = size_t(1) << 30;
// A listing this long tells that a large part of the tree is being read.
size_t imageFrom = 256;
// Images read by any store: a handle's place names one of them.
uint64_t imagesRead = 0;
}  // namespace

// Zero stops new images from being read. An image that a store already holds stays in use until
// its version changes or it is forgotten.
void setImageMemory(size_t bytes) { imageLimit = bytes; }
// Zero makes every listing that goes through SQL try to read an image, even an empty one.
void setImageListing(size_t subkeys) { imageFrom = subkeys; }

// The pointer is borrowed: it holds only until image_ is reset or replaced. Whoever needs the
// image for longer must share it, as imageOfChildren() does.
const FileImage* Store::image() {
    if (!image_) return nullptr;
    // Any difference counts, not only a higher number, and the image is dropped whole rather than
    // brought up to date.
    if (imageVersion_ != stamp().external) {
        forgetImage();
        return nullptr;
    }
    return image_.get();
}

// Gives up only this store's share; a caller of imageOfChildren() may still hold the image.
// imageNumber_ can stay as it is, because placed() asks image() before it compares numbers.
void Store::forgetImage() { image_.reset(); }

// Two results must be told apart: null means there is no image and the caller goes to SQL, while
// an image with at == kNowhere means the key does not exist.
const FileImage* Store::placed(KeyId key, Placed* where, uint32_t& at) {
    const FileImage* im = image();
    if (!im) return nullptr;
    // A place is good only for the image it was taken from: {3, 17} gives 17 at once while
    // imageNumber_ is 3, and is looked up again and overwritten when it is 4.
    if (where && where->image == imageNumber_) {
        at = where->at;
        return im;
    }
    at = im->placeOf(key);
    // kNowhere is remembered too, so repeated reads of a missing key cost one lookup for each
    // image.
    if (where) *where = {imageNumber_, at};
    return im;
}

// Null means the caller has to list the children another way, and first and count are then left
// untouched. Otherwise the children lie in a row, count places from first, and the shared pointer
// keeps them readable after the store has dropped the image.
std::shared_ptr<const FileImage> Store::imageOfChildren(KeyId parent, Placed* where, Placed& first, uint32_t& count) {
    if (batch_ && pending_ && pending_->holdsChildren(parent)) return nullptr;
    // An error of the read scope is not reported here; it gives null like a missing image.
    if (readScope() != ERROR_SUCCESS || !st_) return nullptr;
    uint32_t at = 0;
    const FileImage* im = placed(parent, where, at);
    if (!im) return nullptr;
    // A key that is not in the image gives an empty range, not null: the caller learns that there
    // are no children.
    const FileImage::Places children = at == FileImage::kNowhere ? FileImage::Places{} : im->childrenAt(at);
    first = {imageNumber_, children.first};
    count = children.count;
    return image_;
}

// A snapshot must go on reading its state: it reads on one connection.
// Within a batch that has written nothing yet, the write lock it holds keeps
// every other writer out; otherwise the grouped reads begin again beside
// the others, for all of them to be seen on one state.
std::vector<sqlite3*> Store::moreReaders(size_t count) {
    // An empty result is no error: readImage() then reads on db_ alone.
    if (snapshot_ || (batch_ && (batchWrote_ || !batchVersion_)) || (!batch_ && !readTxn_)) return {};
    if (batch_) return sameStateReaders(uri_, count, nullptr);
    // The callback reports success only if a grouped read transaction is open again; readScope()
    // succeeding is not enough by itself.
    return sameStateReaders(uri_, count, [this] {
        endReads();
        return readScope() == ERROR_SUCCESS && readTxn_;
    });
}

// Read in the transaction that is open; on any failure the reads go on
// through SQL, which then report it.
void Store::readImage() {
    // Calling image() here also drops an outdated image, so that a new one can take its place.
    if (image() || !db_ || !st_ || imageLimit == 0) return;
    sqlite3_stmt* s = nullptr;
    // Stays -1 if the statement cannot be prepared or gives no row, and the test below then gives
    // up.
    int64_t fileBytes = -1;
    // For example, 262144 pages of 4096 bytes make exactly 1 GiB, which the default limit still
    // lets through.
    if (sqlite3_prepare_v2(db_, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        fileBytes = sqlite3_column_int64(s, 0);
    // Done before moreReaders(), which may end the reads: an unfinished SELECT would keep its read
    // transaction open. Finalizing null, after a failed prepare, does nothing.
    sqlite3_finalize(s);
    if (fileBytes < 0 || static_cast<uint64_t>(fileBytes) > imageLimit) return;
    // Noted before moreReaders(), the step that may let go of the state the caller has read.
    const unsigned version = stamp().external;
    // A connection for each thread the read runs on, this thread's among
    // them, as the pool allows, up to four: each takes parts of the keys and
    // ranges of the values as it comes free, and this connection reads none
    // of it, so that its cache does not fill with the whole file.
    std::vector<sqlite3*> more = moreReaders(std::min<size_t>(threads::most(), 4));
    if (stamp().external != version) {
        // Another writer committed as the reads began again: what the
        // caller just read is older than what would be read now.
        closeReaders(more);
        return;
    }
    std::unique_ptr<FileImage> m;
    // The first of the extra connections leads and the others help: of four, more[0] leads and the
    // span holds the remaining three.
    int rc = more.empty() ? FileImage::read(db_, {}, static_cast<size_t>(fileBytes), m)
                          : FileImage::read(more[0], std::span(more).subspan(1), static_cast<size_t>(fileBytes), m);
    // The vector holds bare pointers, so the connections must be closed here, before any of the
    // returns below.
    closeReaders(more);
    // rc is tested first, since m need not be set after a failure. The image may take more memory
    // than the file has bytes, hence the second test against the limit.
    if (rc != SQLITE_OK || m->bytes() > imageLimit) return;
    // These three change together: image() checks the version and placed() the number. The new
    // number makes every place taken from an earlier image invalid.
    image_ = std::move(m);
    imageVersion_ = stamp().external;
    imageNumber_ = ++imagesRead;
}

// ---------------------------------------------------------------------------

LONG Store::fileChild(KeyId parent, std::string_view name, KeyId& out) {
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    if (const FileImage* im = image()) return im->child(parent, name, out) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    Use u(st_->child);
    sqlite3_bind_int64(u.s, 1, parent);
    // Bound without a copy, so the bytes of name must stay alive until u clears the bindings at
    // the end of the scope.
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(u.s, 0);
        return ERROR_SUCCESS;
    }
    // SQLITE_DONE without a row is a plain miss; any other code is a real error and goes through
    // fail().
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

LONG Store::storedKeyExists(KeyId id, bool& exists) {
    if (LONG e = readScope()) return e;
    if (!st_) {
        // Without statements there are no stored keys, yet the root still counts as existing.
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

LONG Store::children(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids) {
    if (batch_ && pending_ && pending_->holdsChildren(parent)) return pending_->children(parent, out, ids);
    // Cleared here because fileChildren() appends to what it is given.
    out.clear();
    if (ids) ids->clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (image()) return fileChildren(parent, out, ids);
    // The image is read only after the listing is complete, since readImage() may end the read
    // transaction and begin another. With the default of 256, a listing of 255 names does not
    // start it and one of 256 does.
    if (LONG e = fileChildren(parent, out, ids)) return e;
    // A long listing tells that a large part of the tree is being read.
    if (out.size() >= imageFrom) readImage();
    return ERROR_SUCCESS;
}

LONG Store::info(KeyId key, bool subkeys, bool values, KeyInfo& out, Placed* where) {
    out = KeyInfo{};
    // A batch may hold only one half of a key, say its values but not its children; each half then
    // comes from Pending or from the file on its own.
    if (batch_ && pending_ && (pending_->holdsChildren(key) || pending_->holdsValues(key))) {
        if (subkeys && pending_->holdsChildren(key)) {
            if (LONG e = pending_->children(key, scratchNames_, nullptr)) return e;
            out.subkeys = static_cast<DWORD>(scratchNames_.size());
            // Sizes are in bytes, as in the SQL for the file: the names "a" and "abc" give 2
            // subkeys and a longest name of 3.
            for (const std::string& n : scratchNames_)
                out.maxSubkeyName = std::max(out.maxSubkeyName, static_cast<DWORD>(n.size()));
        } else if (subkeys) {
            if (LONG e = fileSubkeyInfo(key, out)) return e;
        }
        if (values && pending_->holdsValues(key)) {
            if (LONG e = pending_->valueInfo(key, out)) return e;
        } else if (values) {
            if (LONG e = fileValueInfo(key, out)) return e;
        }
        return ERROR_SUCCESS;
    }
    if (LONG e = readScope()) return e;
    if (!st_ || (!subkeys && !values)) return ERROR_SUCCESS;
    uint32_t at = 0;
    if (const FileImage* im = placed(key, where, at)) {
        // A key that is not in the image leaves the zeros set above and still succeeds, just as
        // the SQL counts give zero for an unknown key.
        if (at != FileImage::kNowhere) im->infoIn(at, subkeys, values, out);
        return ERROR_SUCCESS;
    }
    if (subkeys)
        if (LONG e = fileSubkeyInfo(key, out)) return e;
    if (values)
        if (LONG e = fileValueInfo(key, out)) return e;
    return ERROR_SUCCESS;
}

// Appends to out and ids, and opens no read scope: the caller must have done that and have found
// st_ set.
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
    // If a step fails midway, the rows read so far stay in out beside the error.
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
    // A count without GROUP BY always gives one row, even for a key without children, so anything
    // else here is an error.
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
    // As for the subkeys, the totals always come as one row, so SQLITE_DONE is an error here too.
    if (rc != SQLITE_ROW) return fail(rc);
    out.values = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    out.maxValueName = static_cast<DWORD>(sqlite3_column_int64(u.s, 1));
    out.maxValueData = static_cast<DWORD>(sqlite3_column_int64(u.s, 2));
    return ERROR_SUCCESS;
}

// data is a view and not a copy for the caller to keep: on the SQL path it shows valueBuf_, which
// the next such read overwrites.
LONG Store::readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data, Placed* where) {
    if (batch_ && pending_ && pending_->holdsValues(key)) return pending_->readValue(key, name, type, data);
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_FILE_NOT_FOUND;
    uint32_t at = 0;
    if (const FileImage* im = placed(key, where, at))
        return at != FileImage::kNowhere && im->valueIn(at, name, type, data) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    Use u(st_->readValue);
    sqlite3_bind_int64(u.s, 1, key);
    bindText(u.s, 2, name);
    int rc = sqlite3_step(u.s);
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return fail(rc);
    type = static_cast<DWORD>(sqlite3_column_int64(u.s, 0));
    const void* p = sqlite3_column_blob(u.s, 1);
    // Copied because SQLite's pointer ends with the reset that u does on return.
    valueBuf_.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(u.s, 1)));
    data = valueBuf_;
    return ERROR_SUCCESS;
}

LONG Store::values(KeyId key, std::vector<Value>& out) {
    if (batch_ && pending_ && pending_->holdsValues(key)) return pending_->values(key, out);
    out.clear();
    if (LONG e = readScope()) return e;
    if (!st_) return ERROR_SUCCESS;
    if (const FileImage* im = image()) {
        const uint32_t n = im->valueCount(key);
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            FileImage::Value v = im->valueAt(key, i);
            // Copied into strings of their own, so the result does not depend on how long the
            // image lives.
            out.push_back({std::string(v.name), v.type, std::string(v.data)});
        }
        return ERROR_SUCCESS;
    }
    Use u(st_->values);
    sqlite3_bind_int64(u.s, 1, key);
    int rc;
    // The rows come in the order of their ids, not sorted by name; after a failed step, those
    // already read stay in out.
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

// ---------------------------------------------------------------------------
// The journal
// ---------------------------------------------------------------------------

LONG Store::rounds(size_t most, std::vector<Round>& out) {
    out.clear();
    if (LONG e = readScope()) return e;
    // Without a journal the list is empty and the call succeeds, whereas round() reports a given
    // id as not found.
    return journal_ ? journal_->rounds(most, out) : ERROR_SUCCESS;
}

LONG Store::round(int64_t id, Round& out, std::vector<Change>* changes, size_t most) {
    if (changes) changes->clear();
    if (LONG e = readScope()) return e;
    return journal_ ? journal_->round(id, out, changes, most) : ERROR_FILE_NOT_FOUND;
}

LONG Store::latestRound(int64_t& out) {
    // Set first, so that 0 stands for no round when there is no journal or the read scope fails.
    out = 0;
    if (LONG e = readScope()) return e;
    return journal_ ? journal_->latest(out) : ERROR_SUCCESS;
}

}  // namespace platform::registry
