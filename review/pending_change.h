// A change an Apply would write, kept beyond the callback that hands it
// over: the sheet's records last only for their call.
#pragma once

#include <string>

#include "platform/win32.h"

struct PendingChange {
    DWORD kind = 0;    // REGCHANGE_*
    std::string key;   // below HKEY_LOCAL_MACHINE, as stored
    std::string name;  // the value's name, or a renamed key's new name; "" for a key added or deleted
    DWORD oldType = 0;
    std::string oldData;
    DWORD newType = 0;
    std::string newData;
};

PendingChange copyChange(const REGCHANGEA& change);

// Whether the change is of a value rather than of a key.
bool valueChange(const PendingChange& change);
