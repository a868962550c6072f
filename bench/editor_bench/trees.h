// The trees the editor bench measures, and their hives.
#pragma once

#include <string>
#include <vector>

#include "tests/support/large_tree.h"

struct Tree {
    std::string name;  // "50k": the hives' names and the tables' columns
    TreeSize size;
    long entries = 0;  // the size of a list, for the growth between trees; 0: none
};

// The mappings' count is read with five digits: 99,999 at most, and the
// bench adds one.
constexpr int kMostMappings = 99998;
// The other counts with six.
constexpr int kMostEntries = 999999;

// Realistic trees of N entries a list (N mappings at most 99,998) for each
// N, then the 1,000 groups of 100 members among 100,000 users.
std::vector<Tree> defaultTrees(const std::vector<int>& sizes);
// The largest realistic tree the counts allow.
Tree largestTree();

// What the tree holds, in a line.
std::string describe(const Tree& tree);

// Writes the tree into a new hive at `path`.
void writeHive(const Tree& tree, const std::string& path);
