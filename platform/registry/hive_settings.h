// How the store sets up its connections to a hive, as SQL it runs on each
// one. Kept apart from the store's SQLite code so that whatever must open a
// database exactly as the hive is opened (the benches' floors) takes the
// same text, without SQLite coming with it. The store opens its
// connections without SQLite's own mutexes: each is used by one thread at
// a time.
#pragma once

namespace platform::registry {

// The page cache of every connection to the hive: the editor reads and
// rewrites whole lists, and a cache that holds a tree of a few hundred
// thousand keys keeps that linear. Pages are only allocated as they are used.
inline constexpr const char* kCacheSize = "PRAGMA cache_size = -65536";
// FULL makes a committed save survive a power cut.
inline constexpr const char* kSynchronous = "PRAGMA synchronous = FULL";
// WAL lets the HTTP server read while the editor writes.
inline constexpr const char* kJournalMode = "PRAGMA journal_mode = WAL";
// The temporary tables a delete of a subtree keeps its levels in.
inline constexpr const char* kTempStore = "PRAGMA temp_store = MEMORY";

// All of them, in the order a new writable hive gets them.
inline constexpr const char* kHiveSettings[] = {kCacheSize, kSynchronous, kJournalMode, kTempStore};

}  // namespace platform::registry
