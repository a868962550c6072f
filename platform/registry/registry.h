// The registry's extras for the platform's own use: the property sheet and
// the kelvad-reg tool. The application never includes this header; it sees
// only the Reg* functions of platform/win32.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace platform::registry {

// The hive file in use: $KELVAD_REGISTRY, or
// ${XDG_DATA_HOME:-$HOME/.local/share}/kelvad/registry.db. Read when the hive
// is first touched (or after closeHive()).
std::string hivePath();

// Closes the hive and forgets every handle, so that the next call reads
// KELVAD_REGISTRY again. For tests that switch hives within one process.
void closeHive();

struct Value {
    std::string name;  // "" is the key's default value
    DWORD type;
    std::string data;  // the stored bytes, exactly
};

// Every value of an open key, in the order in which they were created.
// Errors as RegQueryValueExA on the handle (6, 1018, I/O failures).
LONG listValues(HKEY key, std::vector<Value>& out);

// The names of the direct subkeys of an open key, in enumeration order.
LONG listSubkeys(HKEY key, std::vector<std::string>& out);

// Removes one value. 2 when it does not exist; 5 on a read-only hive or a
// handle without KEY_SET_VALUE.
LONG deleteValue(HKEY key, LPCSTR name);

// A batch runs a series of registry calls as one transaction. While one is
// open, every write waits inside it, and the reads inside it see them; the
// first failure other than "not found" (and the enumeration answers 234 and
// 259) is kept, and the writes after it do nothing and return it. Another
// process sees the whole batch or none of it. The commit writes only the net
// difference the batch makes: a list deleted and written again as it was
// writes nothing (and the file is not touched), a key deleted and made again
// under the same name keeps its row, and of its values only those that
// differ are written; the tree then holds exactly what the calls one by one
// would have left.
//
// beginBatch: 0, or the failure of starting it (the hive read-only, locked past
//   the busy timeout, ...), which is kept as the batch's failure. A batch
//   must be ended by commitBatch or rollbackBatch even when beginBatch failed.
//   Batches do not nest: a second beginBatch returns 87 and changes nothing.
// commitBatch: when a failure was kept, rolls back and returns it; otherwise
//   commits and returns 0, or rolls back and returns the commit's failure.
// rollbackBatch: drops everything written since beginBatch.
LONG beginBatch();
LONG commitBatch();
// How much a batch holds in memory (1 GiB: an editor's save of lists of
// 200,000 entries holds about 370 MiB): past it, what it holds is
// written into its transaction as the net difference so far, ahead of the
// commit, and the batch goes on from there. A list deleted before such a
// write and made again after it is then written anew.
void setBatchMemory(size_t bytes);
// How much of the hive may be held in memory (1 GiB): a program that lists
// a key of many subkeys then reads the whole file in two scans, and its
// reads after that are answered from memory while the file stays as it was.
// 0: never, and every read asks the file.
void setImageMemory(size_t bytes);
// How many subkeys that listing takes (256); 1 reads any tree so.
void setImageListing(size_t subkeys);
void rollbackBatch();
bool inBatch();

// A snapshot: reads between beginSnapshot and endSnapshot all see the tree as
// it was when the first of them ran, whatever other processes commit meanwhile.
// Not inside a batch (87). 3 when there is no hive yet (its file is missing
// or empty): no snapshot is open then, and nothing has been made.
LONG beginSnapshot();
void endSnapshot();

// The program is about to wait for input. Reads that follow each other are
// grouped into one read transaction for speed and consistency; this ends it,
// so that the next read sees what other processes have committed since.
// (It also ends by itself after 50 ms, and before any write.)
void idle();

// A call that finds the hive locked by another program waits for it, up to
// the busy timeout (5 s), past which a write fails with 170. A wait that
// lasts past a short grace (150 ms) is told to `fn` once with true, and its
// end, the lock taken or the wait given up, with false, before the call goes
// on. Reads that wait are told too. `fn` runs inside the call that waits and
// must not call the registry. Null: nobody is told.
void setWaitObserver(void (*fn)(bool waiting));
// The busy timeout in milliseconds, for tests whose lock is held until it
// fires: they need not wait out the whole 5 s. Returns the one it replaces.
int setBusyTimeout(int ms);

// --- The journal ---
//
// Every write transaction that commits records, in the same transaction,
// the net changes it made (a round): each key added, deleted or renamed
// (another letter case), each value added, changed or deleted, with what
// it held before and after, and a header: its id (counting up, never
// reused), the time, the user and the command line. A key deleted is
// recorded with everything that lay below it, the key itself first, then
// its values, then each subkey so in turn. A transaction that changes
// nothing records nothing. The journal lies in tables of the hive that the
// Reg* functions never show. It keeps the newest 1,000 rounds, and fewer
// when they take more than 64 MiB; a round larger than that on its own is
// recorded as far as the bound and marked cut.

enum class ChangeKind : int {
    keyAdded = 1,
    keyDeleted = 2,
    keyRenamed = 3,  // `name` is the key's new name: the same but for letter case
    valueAdded = 4,
    valueChanged = 5,
    valueDeleted = 6,
};

struct Change {
    ChangeKind kind;
    std::string key;   // the key's path below HKEY_LOCAL_MACHINE, as its names were stored: "SOFTWARE\A\B"
    std::string name;  // the value's name ("" the default value), or a renamed key's new name
    DWORD oldType = 0;
    std::string oldData;  // valueChanged, valueDeleted
    DWORD newType = 0;
    std::string newData;  // valueAdded, valueChanged
};

struct Round {
    int64_t id = 0;
    int64_t time = 0;                  // milliseconds since 1970-01-01 UTC
    std::string user;                  // the user name of the process (its uid when it has none)
    std::vector<std::string> command;  // the program's name (no folder) and its arguments
    int64_t undoes = 0;                // the round this one reverses, or 0
    int64_t undoneBy = 0;              // the newest round that reverses this one, or 0
    bool cut = false;                  // its changes were recorded only in part: it cannot be undone
    int64_t changes = 0;               // how many changes are recorded
};

// The newest `most` rounds, newest first. An old hive without a journal
// has none.
LONG listRounds(size_t most, std::vector<Round>& out);
// Round `id`, and when `changes` is given up to `most` of its changes in
// their order: 2 when the journal does not hold it.
LONG readRound(int64_t id, Round& round, std::vector<Change>* changes = nullptr, size_t most = SIZE_MAX);
// The newest round's id, 0 when there is none: one number, cheap to ask
// again and again.
LONG latestRound(int64_t& out);
// The changes the open batch would commit now, in the order the journal
// would record them. Nothing is written; the caller then rolls the batch
// back (87 outside a batch).
LONG pendingChanges(std::vector<Change>& out);
// The next round this program commits reverses round `id`, and says so.
void markUndo(int64_t id);
// The command line recorded with each round: by default the process's own.
void setCommandLine(std::vector<std::string> words);
// The journal's bounds, for tests: `rounds` rounds, `bytes` bytes.
void setJournalBounds(size_t rounds, size_t bytes);
// Whether commits record their rounds (they do): benches measure a commit
// without it beside one with it.
void setJournalRecording(bool on);

// A round's command line as one text, as a shell would read it back: the
// words joined by spaces, a word that is empty or holds a space, tab, line
// break or quote between single quotes (a ' in it written '\'').
std::string commandLine(const std::vector<std::string>& words);

// A value a save took out and wrote again at the end of its key's values,
// to keep the order it wrote them in, was only moved: such a pair goes from
// `changes`, or becomes one valueChanged where the value differs. For what
// a person reads, and for an undo, which then leaves the order as it is.
void foldMovedValues(std::vector<Change>& changes);

// One line that sums up `changes` (the first of a round's `total`), for a
// listing of rounds: "HTTPd\Port 80 → 8080; Users: 1 added". Paths are
// shown below `base` when they lie there. Data of values named "Password"
// shows as ******** unless `secrets`.
std::string summarize(const std::vector<Change>& changes, int64_t total, std::string_view base, bool secrets);

// A short English text for an error code, for messages: "access denied".
const char* errorText(LONG code);

}  // namespace platform::registry
