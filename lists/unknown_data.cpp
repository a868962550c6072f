/*
 * Copies registry keys into memory and back. readUnknown compares a key's counts with what its
 * caller knows and, when there is more, keeps the values in order and the other subkeys whole;
 * keptForm later puts the editor's texts at the known places, and writeKept stores the result.
 * Reading descends through readTree and readSubkeys, writing through writeKey and writeSubkeys,
 * the two of each pair calling one another. A failed read ends the whole read with its error,
 * while a failed write is passed over.
 */
#include "lists/unknown_data.h"

#include <algorithm>
#include <cstring>

#include "lists/same_name.h"

namespace {

// An empty `names` matches nothing, which is how readTree gets everything kept.
bool named(std::span<const char* const> names, const char* name) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return sameName(n, name); });
}

struct Sizes {
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
};

LONG sizesOf(HKEY key, Sizes& s) {
    return RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &s.subkeys, &s.longestSubkey, nullptr, &s.values,
                            &s.longestName, &s.longestData, nullptr, nullptr);
}

// The values of `key` in their order; those named in `known` only hold their place.
LONG readValues(HKEY key, const Sizes& s, std::span<const char* const> known, std::vector<KeptValue>& out) {
    // Lengths are told in characters: a character takes up to four bytes.
    std::string name(4 * static_cast<size_t>(s.longestName) + 1, '\0');
    std::string data(std::max<DWORD>(s.longestData, 1), '\0');
    for (DWORD i = 0;; ++i) {
        // Set anew each round: the call overwrites both sizes with the lengths it returned, and a
        // short value would otherwise shrink the room told for the next.
        DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        LONG e = RegEnumValueA(key, i, name.data(), &nameSize, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()),
                               &dataSize);
        if (e == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (e != ERROR_SUCCESS) return e;
        KeptValue v{std::string(name.data(), nameSize), type, {}, false};
        v.known = named(known, v.name.c_str());
        // A known value keeps no data, as keptForm puts the editor's text in its place.
        if (!v.known) v.data.assign(data.data(), dataSize);
        out.push_back(std::move(v));
    }
}

// `key` whole: every value and every subkey with what lies below it.
LONG readTree(HKEY key, KeptKey& out);

LONG readSubkeys(HKEY key, const Sizes& s, std::span<const char* const> known, std::vector<KeptKey>& out) {
    std::string name(4 * static_cast<size_t>(std::max<DWORD>(s.longestSubkey, REG_MAX_KEY_NAME)) + 1, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(name.size());
        LONG e = RegEnumKeyExA(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
        if (e != ERROR_SUCCESS) return e;
        KeptKey sub;
        sub.name.assign(name.data(), size);
        // A known subkey is left out altogether; unlike a value, it holds no place.
        if (named(known, sub.name.c_str())) continue;
        HKEY k;
        if ((e = RegOpenKeyExA(key, sub.name.c_str(), 0, KEY_READ, &k)) != ERROR_SUCCESS) return e;
        e = readTree(k, sub);
        // Closed before the result is looked at, so a failure further down leaves no key open.
        RegCloseKey(k);
        if (e != ERROR_SUCCESS) return e;
        out.push_back(std::move(sub));
    }
}

// Leaves out.name alone: readSubkeys has set it for a subkey, and for readKey it is the caller's.
LONG readTree(HKEY key, KeptKey& out) {
    Sizes s;
    if (LONG e = sizesOf(key, s)) return e;
    if (LONG e = readValues(key, s, {}, out.values)) return e;
    return readSubkeys(key, s, {}, out.subkeys);
}

void writeValue(HKEY key, const char* name, DWORD type, const void* data, size_t size) {
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

// The size leaves out the NUL: "abc" is stored as 3 bytes.
void writeText(HKEY key, const NamedText& v) { writeValue(key, v.name, REG_SZ, v.text, std::strlen(v.text)); }

void writeSubkeys(HKEY key, const std::vector<KeptKey>& subkeys) {
    for (const KeptKey& sub : subkeys) {
        HKEY k;
        if (RegCreateKeyExA(key, sub.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr) != ERROR_SUCCESS)
            continue;
        // A subkey that could not be created is skipped with all below it, and the next one is
        // still written.
        writeKey(k, sub);
        RegCloseKey(k);
    }
}

}  // namespace

LONG readUnknown(HKEY key, std::span<const char* const> known, std::span<const char* const> knownKeys,
                 bool subkeysAreEntries, std::unique_ptr<KeptKey>& out) {
    out.reset();
    Sizes s;
    if (LONG e = sizesOf(key, s)) return e;
    bool otherKeys = !subkeysAreEntries && s.subkeys > knownKeys.size();
    // With 2 known values, a key holding 2 ends here and one holding 3 is read, unless other
    // subkeys call for the read anyway.
    if (s.values <= known.size() && !otherKeys) return ERROR_SUCCESS;
    auto kept = std::make_unique<KeptKey>();
    if (LONG e = readValues(key, s, known, kept->values)) return e;
    if (otherKeys)
        if (LONG e = readSubkeys(key, s, knownKeys, kept->subkeys)) return e;
    // Handed over only once everything was read, so `out` stays null after a failure.
    out = std::move(kept);
    return ERROR_SUCCESS;
}

void keptForm(const KeptKey* kept, std::span<const NamedText> values, KeptKey& out) {
    auto text = [](const NamedText& t) { return KeptValue{t.name, REG_SZ, t.text, true}; };
    if (!kept) {
        for (const NamedText& v : values) out.values.push_back(text(v));
        return;
    }
    // Marks the texts already placed. Stored A, Description, B, with Description known and texts
    // for Description and Extra, gives A, Description with its new text, B, Extra. A known value
    // without a text in `values` is dropped.
    std::vector<bool> written(values.size());
    for (const KeptValue& v : kept->values) {
        if (!v.known) {
            out.values.push_back(v);
            continue;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            if (!written[i] && sameName(values[i].name, v.name.c_str())) {
                out.values.push_back(text(values[i]));
                written[i] = true;
            }
        }
    }
    for (size_t i = 0; i < values.size(); ++i)
        if (!written[i]) out.values.push_back(text(values[i]));
    out.subkeys.insert(out.subkeys.end(), kept->subkeys.begin(), kept->subkeys.end());
}

void writeKept(HKEY key, const KeptKey* kept, std::span<const NamedText> values) {
    if (!kept) {
        for (const NamedText& v : values) writeText(key, v);
        return;
    }
    KeptKey form;
    keptForm(kept, values, form);
    writeKey(key, form);
}

LONG readKey(HKEY key, KeptKey& out) { return readTree(key, out); }

// Writes the data whatever `known` says. What readUnknown kept must pass through keptForm first,
// or its known values would be written empty.
void writeKey(HKEY key, const KeptKey& k) {
    for (const KeptValue& v : k.values) writeValue(key, v.name.c_str(), v.type, v.data.data(), v.data.size());
    writeSubkeys(key, k.subkeys);
}

bool sameKey(const KeptKey& a, const KeptKey& b) {
    if (!sameName(a.name.c_str(), b.name.c_str()) || a.values.size() != b.values.size() ||
        a.subkeys.size() != b.subkeys.size())
        return false;
    // Compared place by place: the same values in another order make the keys differ.
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!sameValue(a.values[i], b.values[i])) return false;
    for (size_t i = 0; i < a.subkeys.size(); ++i)
        if (!sameKey(a.subkeys[i], b.subkeys[i])) return false;
    return true;
}

bool sameValue(const KeptValue& a, const KeptValue& b) {
    // `known` is not compared: keptForm sets it on the editor's values and readKey never does, yet
    // the two forms can be equal as stored.
    return sameName(a.name.c_str(), b.name.c_str()) && a.type == b.type && a.data == b.data;
}
