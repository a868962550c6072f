// The editor bench's tables: every figure the median of its runs with
// their spread, beside its floors; the figures through the terminal; the
// growth from one tree to the next; the slowest keystrokes.
#pragma once

#include <vector>

#include "bench/editor_bench/in_process.h"
#include "bench/editor_bench/job_floor.h"
#include "bench/editor_bench/plain_floor.h"
#include "bench/editor_bench/terminal_walk.h"
#include "bench/editor_bench/trees.h"

// Every run of one tree.
struct TreeRuns {
    Tree tree;
    Plan plan;
    std::vector<InProcessFigures> editor;
    std::vector<TerminalFigures> terminal;
    std::vector<JobFloor> job;
    std::vector<PlainFloor> plain;
};

void printInProcess(const TreeRuns& runs);
void printTerminal(const TreeRuns& runs);
// The find walks and the keys that move in a long list: each list's
// keystrokes in-process and through the terminal, then those that take a
// frame (16 ms) or more.
void printFinding(const TreeRuns& runs);
// One run's find walks, a line for each list.
void printFindingOnce(const FindFigures find[kPages], const MoveFigures moves[kPages], const FindFigures& members,
                      const FindFigures& who, double whoOpen);
// From each tree with a size of list to the next (50k to 100k, ...).
void printGrowth(const std::vector<TreeRuns>& all);
void printSlowest(const std::vector<TreeRuns>& all);
