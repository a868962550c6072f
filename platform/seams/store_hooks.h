// What the windows ask of the registry, through slots the registry fills
// when it is part of the program: the window manager and the property
// sheet depend on these slots, not on the registry. An empty slot answers
// as a program without a registry would: nothing to wait for, every batch
// written, no text, no change pending, no batch open, nobody else writing.
#pragma once

#include "platform/win32.h"

namespace platform::seams {

struct StoreHooks {
    void (*idle)() = nullptr;  // the program is about to wait for input
    LONG (*beginBatch)() = nullptr;
    LONG (*commitBatch)() = nullptr;
    void (*rollbackBatch)() = nullptr;
    const char* (*errorText)(LONG code) = nullptr;
    // Whom the registry tells that a write waits for another program's lock.
    void (*setWaitObserver)(void (*fn)(bool waiting)) = nullptr;
    // The changes the open batch would commit, each handed to `fn` (FALSE
    // from it stops them); the batch is rolled back after.
    LONG (*pendingChanges)(REGCHANGEPROCA fn, LPVOID context) = nullptr;
    bool (*inBatch)() = nullptr;  // a batch holds the hive: the watch reads nothing then
    // The watch on other programs' commits: the journal's newest round (one
    // number); the newest this program knows of (the newest when it first
    // asked, and its own commits), the hive not asked; a round's header,
    // whose texts last until the next call.
    LONG (*latestRound)(int64_t* id) = nullptr;
    int64_t (*knownRound)() = nullptr;
    BOOL (*roundHeader)(int64_t id, REGROUNDA* round) = nullptr;
};

// The one set of slots.
StoreHooks& storeHooks();

// The calls the windows make, each through its slot.
inline void storeIdle() {
    if (storeHooks().idle) storeHooks().idle();
}
inline LONG storeBeginBatch() { return storeHooks().beginBatch ? storeHooks().beginBatch() : ERROR_SUCCESS; }
inline LONG storeCommitBatch() { return storeHooks().commitBatch ? storeHooks().commitBatch() : ERROR_SUCCESS; }
inline void storeRollbackBatch() {
    if (storeHooks().rollbackBatch) storeHooks().rollbackBatch();
}
inline const char* storeErrorText(LONG code) { return storeHooks().errorText ? storeHooks().errorText(code) : ""; }
inline LONG storePendingChanges(REGCHANGEPROCA fn, LPVOID context) {
    return storeHooks().pendingChanges ? storeHooks().pendingChanges(fn, context) : ERROR_SUCCESS;
}
inline bool storeInBatch() { return storeHooks().inBatch && storeHooks().inBatch(); }
inline bool storeLatestRound(int64_t& id) {
    return storeHooks().latestRound && storeHooks().latestRound(&id) == ERROR_SUCCESS;
}
inline int64_t storeKnownRound() { return storeHooks().knownRound ? storeHooks().knownRound() : 0; }
inline bool storeRoundHeader(int64_t id, REGROUNDA& round) {
    return storeHooks().roundHeader && storeHooks().roundHeader(id, &round);
}
inline void storeWaitObserver(void (*fn)(bool waiting)) {
    if (storeHooks().setWaitObserver) storeHooks().setWaitObserver(fn);
}

}  // namespace platform::seams
