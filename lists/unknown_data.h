// What a stored list entry holds that the editor does not know: values
// besides the ones it reads and writes, and subkeys besides its own, each
// with everything below it. A save writes a changed entry's key anew; the
// entry's unknown data goes with it and is written back under the entry's
// name, its new one after a rename, so a save loses nothing that the editor
// does not own. An entry deleted in the editor goes whole. The same key held
// in memory (KeptKey) is an entry as stored, the form the lists' merge
// compares.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/win32.h"

struct KeptValue {
    std::string name;
    DWORD type;
    std::string data;
    bool known;  // one the editor writes itself: it only holds the value's place
};

// A key as stored: its values in their order, and its subkeys whole.
struct KeptKey {
    std::string name;
    std::vector<KeptValue> values;
    std::vector<KeptKey> subkeys;
};

// A value the editor writes: its name and its text (REG_SZ, no NUL).
struct NamedText {
    const char* name;
    const char* text;
};

// Reads what the open `key` holds besides the values named `known` and the
// subkeys named `knownKeys` (letter case ignored); with `subkeysAreEntries`
// every subkey is the editor's (a list key's subkeys are its entries). The
// caller has read every known value and opened every known subkey, so when
// the key holds just as many values and subkeys as are known there is
// nothing else, which one query tells: `out` is then null, as it is for
// nearly every entry. 0, or the failure of a read.
LONG readUnknown(HKEY key, std::span<const char* const> known, std::span<const char* const> knownKeys,
                 bool subkeysAreEntries, std::unique_ptr<KeptKey>& out);

// Writes `values` into the open `key` and, when `kept` is given, what it
// kept: the values in the order they were stored (a known one at its old
// place, with the editor's text), then the unknown subkeys with everything
// below them. Results are not looked at, as for every other write of a save.
void writeKept(HKEY key, const KeptKey* kept, std::span<const NamedText> values);

// What writeKept writes, as a key held in memory: the values in the order
// written, each with its data, then the kept subkeys. `out` is added to.
void keptForm(const KeptKey* kept, std::span<const NamedText> values, KeptKey& out);

// The open `key` whole, every value and every subkey with all below it.
LONG readKey(HKEY key, KeptKey& out);
// Writes `k`'s values and subkeys, all below them, into the open `key` (its name is the caller's).
void writeKey(HKEY key, const KeptKey& k);
// Equal as stored: the names (letter case ignored, as keys compare), the
// values in their order with their types and bytes, and the subkeys.
bool sameKey(const KeptKey& a, const KeptKey& b);
bool sameValue(const KeptValue& a, const KeptValue& b);
