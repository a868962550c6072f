// The journal bench's table: for each of its edits, the OK with the
// journal and without it, the review of the same, and the floor, each the
// median of its runs with their spread, and their ratios.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Samples {
    std::vector<double> ms;
    int64_t changes = 0;  // of the last run: the journal's rows, or the review's changes
    bool cut = false;
};

struct EditFigures {
    const char* name;  // "one user added"
    Samples on, off, review, floor;
};

void printHeader(int times);
// `terminal`: the OK with one user added through the terminal, until the
// program's exit; empty when not measured.
void printTable(const std::string& tree, std::span<const EditFigures> edits, const Samples& terminal);
