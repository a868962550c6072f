// Case-blind comparison of names: of keys and values in the hive, window
// classes, resources, list items and help pages.
//
// Case-blind means exactly this: the 26 ASCII letters A-Z are taken as a-z
// and every other byte as itself, so no byte from 0x80 up is ever folded
// (É and é, bytes C3 89 and C3 A9, stay different). Order is then that of
// the folded bytes, unsigned, and of two names alike as far as the shorter
// goes, the shorter comes first. This is the hive's NOCASE collation, which
// orders the keys it stores and finds them by name: changing what folds
// would reorder and split every hive already written. Names are C strings
// there, so no zero byte occurs in them (the collation stops at one, this
// compares on).
//
// All of it is here, inline: sorted lists compare in their inner loops, and
// a source built on its own (the resource lookup) needs no library for it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::text {

// Negative, zero or positive as `a` comes before, is the same as, or comes
// after `b`.
inline int compareNoCase(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    // Names in a list share long beginnings: bytes that are the same are
    // passed over eight at a time, and only where they differ is case folded.
    while (i < n) {
        while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
        while (i < n && a[i] == b[i]) ++i;
        if (i == n) break;
        int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (d) return d;
        ++i;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

inline bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && compareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

// A hash of `name` alike for names equal case-blind, starting from `seed`:
// FNV-1a over the folded bytes, then mixed, since a table takes the low
// bits, which FNV leaves alike for names alike at their end ("user0001",
// "user0002").
inline uint64_t hashNoCase(std::string_view name, uint64_t seed = 0) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        h ^= c >= 'A' && c <= 'Z' ? c + 32u : c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace platform::text
