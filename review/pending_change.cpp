/*
 * Turns the record a change callback receives into a PendingChange that owns its text and bytes,
 * and tells value changes from key changes.
 */
#include "review/pending_change.h"

namespace {

// The size decides the length, so NULs inside the data are kept; null data gives an empty string
// whatever the size.
std::string bytes(const BYTE* data, DWORD size) {
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

}  // namespace

PendingChange copyChange(const REGCHANGEA& c) {
    PendingChange p;
    p.kind = c.dwKind;
    p.key = c.lpKey ? c.lpKey : "";
    p.name = c.lpName ? c.lpName : "";
    p.oldType = c.dwOldType;
    p.oldData = bytes(c.lpOldData, c.cbOldData);
    p.newType = c.dwNewType;
    p.newData = bytes(c.lpNewData, c.cbNewData);
    return p;
}

bool valueChange(const PendingChange& c) {
    return c.kind == REGCHANGE_VALUE_ADDED || c.kind == REGCHANGE_VALUE_CHANGED || c.kind == REGCHANGE_VALUE_DELETED;
}
