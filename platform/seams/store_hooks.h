// What the windows ask of the registry, through slots the registry fills
// when it is part of the program: the window manager and the property
// sheet depend on these slots, not on the registry. An empty slot answers
// as a program without a registry would: nothing to wait for, every batch
// written, no text, no change pending.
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
inline void storeWaitObserver(void (*fn)(bool waiting)) {
    if (storeHooks().setWaitObserver) storeHooks().setWaitObserver(fn);
}

}  // namespace platform::seams
