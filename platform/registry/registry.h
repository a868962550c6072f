// The registry's extras for the platform's own use: the property sheet and
// the kelvad-reg tool. The application never includes this header; it sees
// only the Reg* functions of platform/win32.h.
#pragma once

#include <cstddef>
#include <string>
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

// A short English text for an error code, for messages: "access denied".
const char* errorText(LONG code);

}  // namespace platform::registry
