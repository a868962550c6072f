// The three-way merge of one list entry as stored: what it was at the base
// (the load, or the last save), what this administrator made of it, and
// what the hive holds now. A value only one side changed takes that side's
// version; one both changed alike is that; one both changed differently is
// a clash, left as the hive holds it until the administrator chooses. A
// set key's subkeys (a group's members) merge as a set, and the value that
// counts them follows what is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lists/unknown_data.h"

// The subkey of an entry whose subkeys are a set ("Members"), and the value
// counting them ("Number of Members"); null for a list without one.
struct SetKey {
    const char* key = nullptr;
    const char* count = nullptr;
};

// A value both sides changed differently; a side's version is empty when
// that side removed the value.
struct ValueClash {
    std::string value;
    std::optional<KeptValue> mine, theirs;
};

// The entry to write, under mine's name: theirs where the two disagree.
KeptKey mergeEntry(const KeptKey& base, const KeptKey& mine, const KeptKey& theirs, const SetKey& set,
                   std::vector<ValueClash>& clashes);
