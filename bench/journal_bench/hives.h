// The hives the journal bench runs on: a tree written once, then a fresh
// copy of it for each run, which the editor's lists are loaded from.
#pragma once

#include <cstdint>
#include <string>

#include "bench/editor_bench/trees.h"

// Writes `tree` into a new hive at `path`, then two small rounds (the port
// set to 8080 and back): the journal's tables are there, as in a hive in
// use, and the first OK measured does not make them. The tree itself is
// written unrecorded: a round of it would fill the journal's bound, and
// the next commit would spend itself dropping it.
void writeBaseHive(const Tree& tree, const std::string& path);

// Copies `base` over `copy`, without a -wal or -shm of an earlier copy.
void freshCopy(const std::string& base, const std::string& copy);

// Opens `hive` for the registry and loads the settings and the four lists
// as the editor does when it starts; the lists are then held in memory, and
// the hive read into it.
void loadAsEditor(const std::string& hive);

// The changes of the newest round the journal of `hive` holds.
int64_t newestRoundChanges(const std::string& hive);
