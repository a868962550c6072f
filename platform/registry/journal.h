// The hive's journal: the rounds committed, each with its net changes, in
// two tables of the file that the Reg* functions never show.
//
//   journal_round   one row a round: its id (counting up, never reused),
//                   time, user, command line, what it undoes, whether it
//                   was cut, and the rows of journal_change it holds, as a
//                   range of their ids
//   journal_change  one row a change, in the order recorded
//
// A round's rows are written as its transaction goes, and its header just
// before the commit, so a round is in the file whole with its changes or
// not at all. The tables are made by the first write that records a round:
// a hive made before them reads as before.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace platform::registry {

class Journal {
public:
    explicit Journal(sqlite3* db) : db_(db) {}
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // A write transaction has begun: nothing of it is recorded yet.
    void begin();
    // Changes go to `out` instead of the table, for a look at what a batch
    // would record; null: to the table again.
    void collectInto(std::vector<Change>* out) { collect_ = out; }
    // One change of the transaction, kept while the round stays within
    // the journal's bounds; past them the round is cut.
    LONG add(ChangeKind kind, std::string_view key, std::string_view name, DWORD oldType, std::string_view oldData,
             DWORD newType, std::string_view newData);
    // The round was cut: what follows of it is not recorded.
    bool full() const { return cut_ && !collect_; }
    // Before the commit: the round's header when anything changed, and the
    // oldest rounds dropped past the bounds.
    LONG finish();
    // The transaction ended; a rollback may have taken the tables with it.
    void ended(bool committed);
    // The changes this transaction wrote to the table so far (a batch that
    // wrote ahead of its commit), appended to `out`.
    LONG recordedSoFar(std::vector<Change>& out);

    void markUndo(int64_t id) { undoes_ = id; }

    LONG rounds(size_t most, std::vector<Round>& out);
    LONG round(int64_t id, Round& out, std::vector<Change>* changes, size_t most);
    LONG latest(int64_t& out);

    // The round this process's latest commit recorded, 0 when none has.
    static int64_t committed();
    static void setBounds(size_t rounds, size_t bytes);
    static void setCommand(std::vector<std::string> words);
    static void setRecording(bool on);

private:
    enum Statement {
        insertChange,
        insertRound,
        roundSizes,
        dropChanges,
        dropRounds,
        roundRows,
        changeRows,
        newest,
        count
    };
    LONG ready();  // the tables made and the statements prepared
    LONG tablesPresent(bool& present);
    // For a read: whether the tables exist, the statements prepared when so.
    LONG readable(bool& present);
    LONG prepare();
    void release();
    LONG fail(int rc);
    LONG prune();
    LONG readRows(int64_t first, int64_t last, size_t most, std::vector<Change>& out);

    sqlite3* db_;
    sqlite3_stmt* st_[count] = {};
    bool prepared_ = false;
    bool madeHere_ = false;  // this transaction made the tables
    std::vector<Change>* collect_ = nullptr;
    // The round being recorded.
    bool changed_ = false;
    bool cut_ = false;
    int64_t rows_ = 0, bytes_ = 0, firstRow_ = 0, lastRow_ = 0;
    int64_t undoes_ = 0;
    int64_t written_ = 0;  // the round's id once its header is in, until the transaction ends
};

}  // namespace platform::registry
