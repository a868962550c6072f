// The hive: one SQLite file holding the tree below HKEY_LOCAL_MACHINE.
//
// Everything that touches SQLite lives behind this class. It works on key
// ids; handles, access rights and the Reg* calling conventions are the
// business of reg_api.cpp. Single-threaded, like the editor.
//
// The store's files:
//   store.cpp         opening: the file is opened lazily, created on the
//                     first write; only a hive is opened as one, and reads
//                     never write
//   store_sql.h       the prepared statements, each prepared once per connection
//   store_reads.cpp   reads: from the file in memory while it is held, else
//                     each through SQL
//   store_writes.cpp  writes: each in its own transaction, or gathered in the
//                     open batch; batches and snapshots
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"

// SQLite's own types, by name only: what includes this header does not see
// SQLite.
struct sqlite3;
struct sqlite3_stmt;

namespace platform::registry {

class Pending;
struct NetChange;
class FileImage;
class Journal;
class KeyPaths;

using KeyId = int64_t;
inline constexpr KeyId kRootId = 1;  // HKEY_LOCAL_MACHINE

// Tells handles when their caches may be stale: a key that was seen to exist
// can only have gone when `removed` or `external` moved; a list of subkeys
// can only have changed when `changed` or `external` moved; a key's values
// only when `values` or `external` moved.
struct Stamp {
    uint64_t changed = 0;   // our own key creations, deletions and rollbacks
    uint64_t removed = 0;   // our own key deletions and rollbacks
    uint64_t values = 0;    // our own value writes and deletes, key deletions and rollbacks
    unsigned external = 0;  // SQLite's data version of the file (other writers)
    bool sameKeys(const Stamp& o) const { return removed == o.removed && external == o.external; }
    bool sameLists(const Stamp& o) const { return changed == o.changed && external == o.external; }
    bool sameValues(const Stamp& o) const { return values == o.values && external == o.external; }
};

// What RegQueryInfoKeyA tells of a key. Lengths are in bytes, no NUL.
struct KeyInfo {
    DWORD subkeys = 0, maxSubkeyName = 0;
    DWORD values = 0, maxValueName = 0, maxValueData = 0;
};

// Where a handle's key lies in the file in memory, as the handle knows it:
// its reads go there straight while that image is held. Filled by the
// store, from the listing a key was opened from or on the key's first read.
struct Placed {
    uint64_t image = 0;  // the image's number; 0: not known
    uint32_t at = 0;
};

class Store {
public:
    explicit Store(std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& path() const { return path_; }

    // True when the hive can be written: the file exists and may be written,
    // or it does not exist yet and its folder can be made. A read-only
    // connection is reopened for writing when the file has become writable.
    bool writable() { return writeAccess() == ERROR_SUCCESS; }
    // 0 when the hive can be written, or why not: 5, or what makes the path
    // no hive file (267 a directory, 1921 a dangling link, 11 another
    // program's database).
    LONG writeAccess();
    // True when the hive file exists and this user may read it, not write it.
    bool readOnlyHive();

    // `external` as of the last read: another writer's commit since shows
    // only once a read has begun. freshStamp() begins the grouped reads
    // first, so that it shows such commits too; a cache is checked with it.
    Stamp stamp() {
        // Within a read transaction, a snapshot or a batch that holds the
        // write lock, no other writer can move the version.
        if (readTxn_ || snapshot_ || batchVersion_) return {changed_, removed_, valuesChanged_, readVersion_};
        return stampOfFile();
    }
    LONG freshStamp(Stamp& out);

    // --- Reads. A hive file that does not exist holds the root key only. ---

    // The child `name` of `parent`: 0 and its id, or 2. `where`, when
    // given, is where `parent` lies, and `childWhere` is told where the
    // child does.
    LONG child(KeyId parent, std::string_view name, KeyId& out, Placed* where = nullptr, Placed* childWhere = nullptr);
    // 0 with `exists` set, or an I/O failure.
    LONG exists(KeyId id, bool& exists);
    // Names of the direct children, in case-insensitive order (byte order
    // with the ASCII letters folded, shorter first), and their ids if asked.
    LONG children(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids = nullptr);
    // The value `name` of `key`: 0, its type, and its bytes in `data`
    // (valid until the next call); or 2. `where`: where `key` lies, as its
    // handle keeps it.
    LONG readValue(KeyId key, std::string_view name, DWORD& type, std::string_view& data, Placed* where = nullptr);
    LONG values(KeyId key, std::vector<Value>& out);
    // The number of direct subkeys and their longest name (when `subkeys`),
    // the number of values, their longest name and longest data (when
    // `values`); the rest of `out` is 0.
    LONG info(KeyId key, bool subkeys, bool values, KeyInfo& out, Placed* where = nullptr);
    // The file in memory, when it answers for `parent`'s children (no write
    // of the open batch changed them): a listing may then name into it, and
    // keep it, instead of copying the names: `count` of them, from the
    // place `first` on. Null otherwise.
    std::shared_ptr<const FileImage> imageOfChildren(KeyId parent, Placed* where, Placed& first, uint32_t& count);

    // --- Writes. Each is atomic on its own, or part of the open batch. ---

    // Finds or creates each of `names` below `parent` in turn; `out` is the
    // last one, `created` tells whether the last one is new.
    LONG createPath(KeyId parent, const std::vector<std::string_view>& names, KeyId& out, bool& created);
    LONG setValue(KeyId key, std::string_view name, DWORD type, const void* data, size_t size);
    LONG deleteValue(KeyId key, std::string_view name);
    // Removes `id` and everything below it.
    LONG deleteTree(KeyId id);

    // --- Batches and snapshots (see registry.h) ---
    // A batch's writes wait in memory, and reads inside it see them; its
    // commit writes only the net difference they make to the file, in one
    // transaction. Keys made in the batch have ids of their own meanwhile:
    // when they are written (at the commit, or before it when the writes
    // waiting pass the limit), the handle fixer is given, for each id a
    // handle may hold, what it names now (0: no key). On a missing or empty
    // hive file the batch reads the empty tree, and the hive is made only
    // when the net difference is not empty.
    LONG beginBatch();
    LONG commitBatch();
    void rollbackBatch();
    bool inBatch() const { return batch_; }
    // Keeps `e` as the open batch's failure when it is the first real one:
    // "not found", "more data" and "no more items" are answers, not failures.
    void noteFailure(LONG e);
    // Between two calls: when the open batch holds more than its memory
    // (setBatchMemory), writes it into its transaction; the handles are
    // told what their keys became. Never within a call, whose ids would go.
    void settle();
    LONG beginSnapshot();
    void endSnapshot();
    // The program is about to wait: ends the read transaction grouping reads.
    void idle();

    // --- The journal (journal.h): every write transaction that commits
    // records its changes there, in the same transaction. ---
    LONG rounds(size_t most, std::vector<Round>& out);
    LONG round(int64_t id, Round& out, std::vector<Change>* changes, size_t most);
    LONG latestRound(int64_t& out);
    // What the open batch would record at its commit.
    LONG pendingChanges(std::vector<Change>& out);
    void markUndo(int64_t id);

private:
    struct Statements;

    Stamp stampOfFile();      // stamp() asking the file for its version
    LONG connectIfPresent();  // for reads: opens an existing file
    LONG readScope();         // before a read: connects, groups reads
    void endReads();
    // Opens the file, after making it when asked: a missing or empty file is
    // opened only for a write, and any other is refused (11) unless it is a
    // hive. Nothing is written to a file before that check.
    LONG connect(bool create);
    void disconnect();
    LONG prepareSchema(bool create);
    enum class HiveFile { Missing, Empty, Present };
    // What lies at the path: 0 and its kind, 267 for a directory, 1921 for a
    // link to nothing, or the failure of looking.
    LONG probe(HiveFile& kind) const;
    bool canWriteFile() const;   // the file and its folder may be written
    LONG fail(int rc);           // maps an SQLite result; notes I/O trouble
    LONG exec(sqlite3_stmt* s);  // steps a statement without rows to DONE
    bool creatable() const;      // can the file and its folder be made?

    // Runs one write in a transaction of its own; gather() one of the batch.
    template <class Op>
    LONG write(Op&& op);
    template <class Op>
    LONG gather(Op&& op);
    // The reads of the file itself, which the batch's writes do not change
    // until its commit (the FileView of the batch).
    class FileReads;
    friend class FileReads;
    LONG fileChild(KeyId parent, std::string_view name, KeyId& out);
    LONG placedChild(KeyId parent, std::string_view name, KeyId& out, Placed* where, Placed& found);
    LONG storedKeyExists(KeyId id, bool& exists);
    LONG fileChildren(KeyId parent, std::vector<std::string>& out, std::vector<KeyId>* ids);
    LONG fileSubkeyInfo(KeyId key, KeyInfo& out);
    LONG fileValueInfo(KeyId key, KeyInfo& out);
    LONG removeTree(KeyId id);
    LONG removeTrees(std::span<const KeyId> ids);
    LONG apply(const NetChange& change);
    // Writes the net difference of what the batch holds into its
    // transaction, and tells the handles.
    LONG writePending();
    // The open batch takes the write lock and begins its transaction.
    LONG lockForBatch();
    // Makes the hive the batch was deferring, and locks it as the batch
    // began to; ERROR_BUSY when another program has written to it meanwhile.
    LONG createDeferred();
    LONG insertChild(KeyId parent, std::string_view name, KeyId& out, bool& created);

    // A write transaction has begun, or ended: the journal is told.
    void journalBegin();
    void journalEnded(bool committed);
    KeyPaths& paths();
    // A single write's change, recorded as it is made.
    LONG recordKeyAdded(KeyId parent, std::string_view name, KeyId id);
    LONG recordValueSet(KeyId key, std::string_view name, DWORD type, std::string_view data, bool& same);
    LONG recordValueDeleted(KeyId key, std::string_view name);

    std::string path_;
    std::string uri_;  // what the connection was opened with
    sqlite3* db_ = nullptr;
    Statements* st_ = nullptr;
    bool readOnly_ = false;  // the connection could not be opened for writing
    bool schema_ = false;    // the tables exist (a read-only empty file has none)
    bool batch_ = false;
    bool batchWrote_ = false;     // the open batch has written into its transaction
    bool batchVersion_ = false;   // readVersion_ holds the open batch's data version
    bool batchDeferred_ = false;  // the open batch's hive is not made yet: made at the commit, if it writes
    KeyId madeFrom_ = 0;          // the keys the open batch added ahead of its commit: from here up
    LONG batchFailure_ = 0;
    bool snapshot_ = false;
    bool readTxn_ = false;      // grouped reads are in a transaction
    unsigned readVersion_ = 0;  // the file's data version they see
    std::chrono::steady_clock::time_point readSince_;
    KeyId nextId_ = 0;  // 0: not read in this write transaction
    uint64_t changed_ = 0;
    uint64_t removed_ = 0;
    uint64_t valuesChanged_ = 0;
    void keysRemoved() {
        ++changed_;
        ++removed_;
        ++valuesChanged_;
    }
    std::string valueBuf_;  // the data readValue() answered with, until the next call
    std::unique_ptr<FileReads> fileReads_;
    std::unique_ptr<Pending> pending_;  // the open batch's writes
    std::unique_ptr<Journal> journal_;  // while connected to a hive with its tables
    std::unique_ptr<KeyPaths> paths_;   // the keys' paths the journal met in this transaction
    int64_t undoes_ = 0;                // the next round committed reverses this one

    // The whole file in memory, once a listing has shown that a large part
    // of it is being read (file_image.h); kept while the file stays at the
    // version it was read at and we write nothing to it.
    std::shared_ptr<const FileImage> image_;
    unsigned imageVersion_ = 0;
    const FileImage* image();
    // The number of the image held: images are numbered as any store reads
    // them, so that a place names the image it lies in.
    uint64_t imageNumber_ = 0;
    // The image and where `key` lies in it (FileImage::kNowhere when it
    // does not): from `where` when that is of this image, else looked up
    // and kept there. Null when no image answers.
    const FileImage* placed(KeyId key, Placed* where, uint32_t& at);
    void readImage();
    // Up to `count` other connections reading the file as this one does,
    // for the image to be read on several at once; none when that cannot be
    // made sure of.
    std::vector<sqlite3*> moreReaders(size_t count);
    void forgetImage();
    std::vector<std::string> scratchNames_;
};

// What a batch's keys have become is told to the open handles through this
// (reg_api.cpp sets it).
using HandleFixer = void (*)(const std::function<KeyId(KeyId)>& now);
void setHandleFixer(HandleFixer fixer);

// The store of the hive named by hivePath(), made on first use.
Store& store();
// Drops it (rolling back an open batch); the next store() reads the path anew.
void closeStore();

}  // namespace platform::registry
