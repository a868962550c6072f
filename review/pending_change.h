// A change an Apply would write, kept beyond the callback that hands it
// over: the sheet's records last only for their call.
#pragma once

#include <string>
#include <vector>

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

// A value the commit takes out and writes again at the end of its key's
// values, to keep the order the save wrote them in, is no change to the
// administrator: the pair goes, or becomes one change when the value differs.
void foldMovedValues(std::vector<PendingChange>& changes);
