/*
 * Turns entry counts into named tree sizes, puts a tree into words, and writes one out as a hive.
 * Writing leaves KELVAD_REGISTRY set to that hive's path for the rest of the process and for
 * children that inherit its environment.
 */
#include "bench/editor_bench/trees.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "bench/editor_bench/fail.h"
#include "platform/registry/registry.h"

namespace {

std::string shortCount(long n) {
    // 50000 becomes "50k", while 1500 stays "1500".
    if (n % 1000 == 0) return std::to_string(n / 1000) + "k";
    return std::to_string(n);
}

std::string grouped(long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

Tree realistic(const std::string& name, int n) {
    // Only the mappings are capped: 999999 gives 99998 of them, while `entries` stays 999999.
    TreeSize size{n, n, std::min(n, kMostMappings), n, 5, true};
    return {name, size, n};
}

}  // namespace

std::vector<Tree> defaultTrees(const std::vector<int>& sizes) {
    std::vector<Tree> trees;
    for (int n : sizes) trees.push_back(realistic(shortCount(n), n));
    trees.push_back({"groups", {100000, 1000, 1000, 1000, 100}, 0});
    return trees;
}

Tree largestTree() { return realistic("largest", kMostEntries); }

std::string describe(const Tree& tree) {
    const TreeSize& s = tree.size;
    std::string groups = grouped(s.groups) + " groups of " +
        (s.realistic ? "1-" + std::to_string(s.members) : std::to_string(s.members)) + " members";
    return std::string(s.realistic ? "realistic: " : "numbered: ") + grouped(s.users) + " users, " + groups + ", " +
        grouped(s.mappings) + " mappings, " + grouped(s.mime) + " MIME types";
}

void writeHive(const Tree& tree, const std::string& path) {
    std::filesystem::remove(path);
    // SQLite would pair a leftover log with the new database of the same name; a missing file is
    // no error here.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    platform::registry::closeHive();
    if (!writeLargeTree(tree.size)) die("the tree could not be written: " + path);
    platform::registry::closeHive();
}
