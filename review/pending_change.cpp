#include "review/pending_change.h"

#include <unordered_map>

namespace {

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

namespace {

std::string foldedValue(const PendingChange& c) {
    std::string out = c.key + '\n' + c.name;
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

}  // namespace

void foldMovedValues(std::vector<PendingChange>& changes) {
    std::unordered_map<std::string, size_t> taken;  // a value taken out: where
    std::vector<bool> gone(changes.size(), false);
    for (size_t i = 0; i < changes.size(); ++i) {
        PendingChange& c = changes[i];
        if (c.kind == REGCHANGE_VALUE_DELETED) taken.emplace(foldedValue(c), i);
        if (c.kind != REGCHANGE_VALUE_ADDED) continue;
        auto was = taken.find(foldedValue(c));
        if (was == taken.end()) continue;
        PendingChange& out = changes[was->second];
        gone[i] = true;
        if (out.oldType == c.newType && out.oldData == c.newData) {
            gone[was->second] = true;
        } else {
            out.kind = REGCHANGE_VALUE_CHANGED;
            out.newType = c.newType;
            out.newData = c.newData;
        }
        taken.erase(was);
    }
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (gone[i]) continue;
        if (kept != i) changes[kept] = std::move(changes[i]);
        ++kept;
    }
    changes.resize(kept);
}
