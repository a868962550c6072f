// The journal's cost to the editor's OK, on realistic trees of 100,000
// entries a list (tests/support/large_tree.h; --sizes for others). Three
// edits of the lists the editor holds in memory (journal_bench/edits.h):
// one user added; the same after another writer added one (the save merges
// with it); and one value of every entry of the four lists changed.
// For each, on a fresh copy of the hive with the lists loaded first:
//   OK       the pages' saves in one batch and its commit
//            (journal_bench/ok_round.h), with the journal recording and
//            with it switched off; the rows the round recorded
//   review   the same batch, its pending changes asked and rolled back,
//            beside the OK with the journal
//   floor    the same net change and journal rows written with SQLite
//            directly (journal_bench/journal_floor.h), in the same run
// and the OK with one user added through the terminal, kelvad-config in a
// pseudo-terminal until it has exited (journal_bench/terminal_ok.h).
// Each figure is the median of TIMES runs with their spread. Prints;
// asserts nothing.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/trees.h"
#include "bench/journal_bench/edits.h"
#include "bench/journal_bench/hives.h"
#include "bench/journal_bench/journal_floor.h"
#include "bench/journal_bench/journal_table.h"
#include "bench/journal_bench/ok_round.h"
#include "bench/journal_bench/terminal_ok.h"
#include "platform/registry/registry.h"

namespace {

constexpr const char* kUsage =
    "usage: journal-bench [TIMES] [--sizes N,...] [--no-terminal]\n"
    "  the editor's OK with one user added, the same after another writer added one (merged), and with\n"
    "  every entry of the four lists changed, with the\n"
    "  journal recording and without it, the review of the same and a floor with SQLite directly;\n"
    "  each figure the median of TIMES runs (1 to 1000, default 5) with its spread\n"
    "  --sizes N,...  realistic trees of these entries a list (default 100000), for a quick try:\n"
    "                 --sizes 20000 1\n"
    "  --no-terminal  without the OK through the terminal (kelvad-config in a pseudo-terminal, one user\n"
    "                 added, OK until the program has exited)\n"
    "Prints its figures beside their floors, measured in the same run; asserts nothing.\n";

// The users' count is read with six digits, and the bench adds one.
constexpr long kMostSize = kMostEntries - 1;

// The run's folder of hives, removed however the run ends.
std::string runFolder;
void removeRunFolder() {
    if (!runFolder.empty()) std::filesystem::remove_all(runFolder);
}

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    const std::string list = text;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string one = list.substr(start, comma == std::string::npos ? comma : comma - start);
        sizes.push_back(static_cast<int>(bench::count("journal-bench", one.c_str(), 1, kMostSize, kUsage)));
        if (comma == std::string::npos) return sizes;
        start = comma + 1;
    }
}

struct Paths {
    std::string base, work;
};

// The editor's OK on a fresh copy, after `edit`.
void okRun(const Paths& p, void (*edit)(), Finish finish, bool recording, Samples& into) {
    freshCopy(p.base, p.work);
    platform::registry::setJournalRecording(recording);
    loadAsEditor(p.work);
    edit();
    const RoundFigure f = timeRound(finish);
    into.ms.push_back(f.ms);
    into.changes = f.changes;
    into.cut = f.cut;
}

void floorRun(const Paths& p, FloorFigure (*floor)(const std::string&), Samples& into) {
    freshCopy(p.base, p.work);
    const FloorFigure f = floor(p.work);
    into.ms.push_back(f.ms);
    into.changes = f.rows;
}

void terminalRun(const Paths& p, Samples& into) {
    freshCopy(p.base, p.work);
    into.ms.push_back(okThroughTerminal(KELVAD_CONFIG_BINARY, p.work));
    into.changes = newestRoundChanges(p.work);
}

// Run by run, the OK with the journal goes first and then second: neither
// meets the machine's drift alone.
void measureEdit(const Paths& p, int run, void (*edit)(), FloorFigure (*floor)(const std::string&), EditFigures& e) {
    for (bool recording : {run % 2 == 0, run % 2 != 0})
        okRun(p, edit, Finish::commit, recording, recording ? e.on : e.off);
    okRun(p, edit, Finish::review, true, e.review);
    floorRun(p, floor, e.floor);
}

void measureTree(const Tree& tree, const std::string& dir, int times, bool terminal) {
    const Paths p{dir + "/base-" + tree.name + ".db", dir + "/work-" + tree.name + ".db"};
    std::fprintf(stderr, "journal-bench: %s: writing the tree\n", tree.name.c_str());
    writeBaseHive(tree, p.base);
    EditFigures edits[3] = {{"one user added", {}, {}, {}, {}},
                            {"one added on each side", {}, {}, {}, {}},
                            {"every entry changed", {}, {}, {}, {}}};
    Samples throughTerminal;
    for (int i = 0; i < times; ++i) {
        std::fprintf(stderr, "journal-bench: %s: run %d of %d\n", tree.name.c_str(), i + 1, times);
        measureEdit(p, i, addOneUser, oneUserAddedFloor, edits[0]);
        measureEdit(p, i, addOneUserBesideAnother, oneUserAddedFloor, edits[1]);
        measureEdit(p, i, changeEveryEntry, everyEntryFloor, edits[2]);
        if (terminal) terminalRun(p, throughTerminal);
    }
    platform::registry::closeHive();
    printTable(tree.name + ": " + describe(tree), edits, throughTerminal);
    std::fflush(stdout);
    for (const std::string& f : {p.base, p.work})
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(f + end);
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    std::vector<int> sizes{100000};
    const char* timesArg = nullptr;
    bool terminal = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0) {
            if (++i == argc) bench::refuse("journal-bench", "--sizes needs a list", "--sizes", kUsage);
            sizes = parseSizes(argv[i]);
        } else if (std::strcmp(argv[i], "--no-terminal") == 0) {
            terminal = false;
        } else if (!timesArg && argv[i][0] != '-') {
            timesArg = argv[i];
        } else {
            bench::refuse("journal-bench", "not an argument it takes", argv[i], kUsage);
        }
    }
    const int times = timesArg ? static_cast<int>(bench::count("journal-bench", timesArg, 1, 1000, kUsage)) : 5;
    std::vector<Tree> trees = defaultTrees(sizes);
    // Realistic trees alone: the groups' tree has no list of that size.
    std::erase_if(trees, [](const Tree& t) { return t.entries == 0; });

    char tmpl[] = "/tmp/kelvad-journal-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) die("no temporary folder");
    runFolder = tmpl;
    std::atexit(removeRunFolder);
    printHeader(times);
    for (const Tree& t : trees) measureTree(t, runFolder, times, terminal);
    return 0;
}
