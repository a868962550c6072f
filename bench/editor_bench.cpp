// The whole editor on generated trees, as an administrator uses it, measured
// two ways in the same run.
//
// In-process: the editor's WinMain through the scripted front end, in a
// process of its own. Start until the sheet is shown; on each list page its
// first show, Down, PgDn, End (which moves the caret of the list's field:
// End belongs to the field, and no key jumps to a list's end), the last
// entry reached by typing its name into the field, and adding an entry
// (New, the fields, the editor's OK); finally OK, which saves every page.
// Between End and the last name, each page's find walk (editor_bench/
// finding.h): a name's beginning typed a character at a time, the find
// line (Ctrl+F, a part typed, F3, Shift+F3, Not found, Backspace, Esc) and
// the keys that move in a long list; the same find walk in the group
// editor's users and the path editor's Authorized User as they open.
// Beside each figure its floors, measured in the same run on a copy of the
// same hive with SQLite directly:
//   job floor    one statement for each job (editor_bench/job_floor.h): the
//                lists' keys with their values a level at a time for start,
//                a list's names for its first show, an entry's values for a
//                selection (End has none), the editor's offered names and
//                one key and value written for adding
//   plain floor  for start and OK only (editor_bench/plain_floor.h): every
//                row of the key and value tables read in one transaction;
//                every row of the four lists written anew in one
//
// Through the terminal: the real program, kelvad-config, in a pseudo-terminal
// of 80 x 24 (TERM=xterm-256color), driven with the keys it binds
// (editor_bench/terminal_walk.h). Start until the sheet is drawn; on each
// list page its first show, Down, PgDn, End, the last name typed, New, the
// editor's OK with a new entry, a lone Esc in the editor; finally OK until
// the program has exited. A keystroke's time runs from writing its bytes to
// the last byte of the answer; the screen is modelled and checked after each
// one, so a wrong key stops the bench instead of timing nothing. The find
// walks there too, with the same bytes: in-process they go through the
// program's own decoder of what a terminal sends (editor_bench/key_script.h).
//
// Trees (editor_bench/trees.h): realistic ones of 50,000, 100,000 and
// 200,000 entries a list (at most 99,998 mappings), names and values as a
// server's tree that grew over years holds them (tests/support/large_tree.h);
// and 1,000 numbered groups of 100 members among 100,000 users. --largest:
// the largest realistic tree the counts allow. Every figure is the median
// of TIMES runs with their spread; then the find walks' keystrokes of each
// tree, the growth from tree to tree and the slowest keystrokes. Prints;
// asserts nothing.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/editor_bench/every_changed.h"
#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/floor_db.h"
#include "bench/editor_bench/in_process.h"
#include "bench/editor_bench/report.h"
#include "bench/editor_bench/terminal_walk.h"
#include "bench/editor_bench/trees.h"
#include "bench/hive_db.h"

namespace {

constexpr const char* kUsage =
    "usage: editor-bench [TIMES]            the realistic trees of 50k, 100k and 200k entries a list and 1,000\n"
    "                                       groups of 100 members; each figure the median of TIMES runs (1 to\n"
    "                                       1000, default 5) with its spread, in-process and through the terminal\n"
    "       editor-bench --largest [TIMES]  the largest realistic tree instead: 999,999 users, groups and MIME\n"
    "                                       types, 99,998 mappings\n"
    "       editor-bench --sizes N,... [TIMES]\n"
    "                                       realistic trees of these sizes instead of 50k, 100k and 200k (and\n"
    "                                       the groups' tree), for a quick try: --sizes 5000 1\n"
    "       editor-bench [--largest | --sizes N,...] --keep DIR\n"
    "                                       writes those trees' hives into DIR and stops\n"
    "       editor-bench --run HIVE         runs the editor once in-process on HIVE and prints its figures\n"
    "       editor-bench --start HIVE       only starts the editor in-process on HIVE and cancels\n"
    "       editor-bench --terminal HIVE    runs kelvad-config once on HIVE in a pty and prints its figures\n"
    "       editor-bench --changed HIVE     saves HIVE in-process with every entry of the four lists changed,\n"
    "                                       beside the plain write floor on a copy of it\n"
    "       (--figures FD is how the bench starts its own measuring processes)\n"
    "Finding, in-process and through the terminal: on each list page, the field emptied and a name's\n"
    "beginning typed a character at a time, then Ctrl+F, a part of a name typed a character at a time\n"
    "(the first search copies the list's texts: timed apart), F3 twice, Shift+F3, a character no name\n"
    "holds (Not found), Backspace, Esc; then PgUp, Ctrl+End, Ctrl+Home, a click on the scroll bar's\n"
    "track, its thumb dragged three rows and a notch of the wheel. The same in the group editor's\n"
    "list of users (typed ahead) and in the path editor's\n"
    "Authorized User (F4 opens it, typed ahead, Enter chooses). Each keystroke's answer is checked\n"
    "on the screen; the table lists those that take 16 ms (a frame) or more.\n"
    "A run saves into the hive it is given: copy it first to measure again.\n"
    "Prints its figures beside their floors, measured in the same run; asserts nothing.\n";

[[noreturn]] void refuse(const char* why, const char* arg) { bench::refuse("editor-bench", why, arg, kUsage); }

// The run's folder of hives, removed however the run ends: a large tree's
// copies take gigabytes.
std::string runFolder;
void removeRunFolder() {
    if (!runFolder.empty()) std::filesystem::remove_all(runFolder);
}

void freshCopy(const std::string& from, const std::string& to) {
    std::filesystem::remove(to + "-wal");
    std::filesystem::remove(to + "-shm");
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The run saved one entry more on every page that was not full, the one it
// added, and the entries it looked at are still there (an Edit pressed for
// New would have renamed one): it did what it was meant to.
void checkAdded(const std::string& saved, const std::string& hive, const Plan& plan, const char* run) {
    FloorDb before(saved, saved), after(hive, hive);
    const std::string names[kPages] = {plan.added.path, plan.added.user, plan.added.group, plan.added.mime};
    for (int p = 0; p < kPages; ++p) {
        const long more = plan.full[p] ? 0 : 1;
        if ((after.child(after.lists[p], names[p]) >= 0) != (more == 1) ||
            after.child(after.lists[p], plan.last[p]) < 0 ||
            after.entries(after.lists[p]) != before.entries(before.lists[p]) + more)
            die(std::string(run) + " did not save on the page " + PAGES[p].tab + " what it should have");
    }
}

void measure(TreeRuns& runs, const std::string& dir, int times) {
    const std::string hive = dir + "/hive-" + runs.tree.name + ".db", saved = hive + ".saved",
                      tty = dir + "/tty-" + runs.tree.name + ".db", floor = dir + "/floor-" + runs.tree.name + ".db";
    std::fprintf(stderr, "editor-bench: %s: writing the tree\n", runs.tree.name.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    writeHive(runs.tree, saved);
    std::fprintf(stderr, "editor-bench: %s: written in %.1f s\n", runs.tree.name.c_str(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const Plan plan = runs.plan = planFor(saved);
    for (int i = 0; i < times; ++i) {
        std::fprintf(stderr, "editor-bench: %s: run %d of %d\n", runs.tree.name.c_str(), i + 1, times);
        // Every run starts from the generated tree, without the entries added.
        freshCopy(saved, hive);
        ::setenv("KELVAD_REGISTRY", hive.c_str(), 1);
        runs.editor.push_back(inFreshProcess());
        checkAdded(saved, hive, plan, "the editor in-process");
        freshCopy(saved, tty);
        runs.terminal.push_back(walkTerminal(KELVAD_CONFIG_BINARY, tty, plan));
        checkAdded(saved, tty, plan, "kelvad-config");
        FloorDb db(saved, floor);
        PlainFloor plain;
        plain.start = plainScan(db);
        runs.job.push_back(measureJobFloor(db));
        plain.ok = rewriteLists(db);
        runs.plain.push_back(plain);
    }
    for (const std::string& f : {hive, saved, tty, floor})
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(f + end);
}

std::vector<int> parseSizes(const char* text) {
    std::vector<int> sizes;
    std::string list = text;
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        std::string one = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        sizes.push_back(static_cast<int>(bench::count("editor-bench", one.c_str(), 1, kMostEntries, kUsage)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return sizes;
}

template <class Figures>
void printFindOf(const Figures& f) {
    FindFigures find[kPages];
    MoveFigures moves[kPages];
    for (int p = 0; p < kPages; ++p) find[p] = f.page[p].find, moves[p] = f.page[p].moves;
    printFindingOnce(find, moves, f.members, f.who, f.whoOpen);
}

int runOnce(const char* how, const char* hive) {
    if (std::strcmp(how, "--changed") == 0) {
        const std::string floor = std::string(hive) + ".floor";
        freshCopy(hive, floor);
        double plain;
        {
            FloorDb db(hive, floor);
            plain = rewriteLists(db);
        }
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(floor + end);
        ::setenv("KELVAD_REGISTRY", hive, 1);
        const double ok = okWithEveryEntryChanged();
        bench::printFloorSettings();
        std::printf("OK with every entry of the four lists changed %.1f, plain write floor %.1f: %.2fx\n", ok, plain,
                    ok / plain);
        return 0;
    }
    if (std::strcmp(how, "--start") == 0) {
        ::setenv("KELVAD_REGISTRY", hive, 1);
        std::printf("start %.1f\n", runInProcess(Plan{}, true).start);
        return 0;
    }
    const Plan plan = planFor(hive);
    if (std::strcmp(how, "--terminal") == 0) {
        TerminalFigures f = walkTerminal(KELVAD_CONFIG_BINARY, hive, plan);
        std::printf("start %.1f, OK until the exit %.1f\n", f.start, f.exit);
        for (int p = 0; p < kPages; ++p) {
            const TerminalFigures::Page& g = f.page[p];
            std::printf(
                "%s: show %.1f, Down %.2f, PgDn %.2f, End %.2f, last typed %.1f, New %.1f, its OK %.1f, "
                "Esc %.1f\n",
                PAGES[p].tab, g.show, g.down, g.pageDown, g.end, g.last, g.open, g.close, g.escape);
        }
        printFindOf(f);
        return 0;
    }
    ::setenv("KELVAD_REGISTRY", hive, 1);
    InProcessFigures f = runInProcess(plan);
    std::printf("start %.1f, OK %.1f\n", f.start, f.ok);
    for (int p = 0; p < kPages; ++p) {
        const InProcessFigures::Page& g = f.page[p];
        std::printf(
            "%s: show %.1f, Down %.2f, PgDn %.2f, End %.2f, last typed %.1f, add %.1f (New %.1f, its OK "
            "%.1f)\n",
            PAGES[p].tab, g.show, g.select, g.pageDown, g.end, g.last, g.add, g.open, g.close);
    }
    printFindOf(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc >= 2 && std::strcmp(argv[1], "--figures") == 0) {
        // Started by inFreshProcess(): the figures go to its pipe.
        if (argc != 3) refuse("--figures takes FD", argv[1]);
        return figuresChild(argv[2]);
    }
    bool largest = false;
    std::vector<int> sizes = {50000, 100000, 200000};
    const char* sizesArg = nullptr;
    const char* keep = nullptr;
    const char* timesArg = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool last = i + 1 >= argc;
        if (std::strcmp(a, "--run") == 0 || std::strcmp(a, "--start") == 0 || std::strcmp(a, "--terminal") == 0 ||
            std::strcmp(a, "--changed") == 0) {
            if (argc != 3) refuse("takes one HIVE and nothing else", a);
            return runOnce(a, argv[2]);
        } else if (std::strcmp(a, "--largest") == 0) {
            largest = true;
        } else if (std::strcmp(a, "--sizes") == 0) {
            if (last || sizesArg) refuse("takes one list of sizes", a);
            sizesArg = argv[++i];
            sizes = parseSizes(sizesArg);
        } else if (std::strcmp(a, "--keep") == 0) {
            if (last || keep) refuse("takes one DIR", a);
            keep = argv[++i];
        } else if (a[0] == '-' || timesArg) {
            refuse("not understood", a);
        } else {
            timesArg = a;
        }
    }
    if (largest && sizesArg) refuse("--largest and --sizes exclude each other", sizesArg);
    if (keep && timesArg) refuse("--keep measures nothing: no TIMES", timesArg);
    const int times = timesArg ? static_cast<int>(bench::count("editor-bench", timesArg, 1, 1000, kUsage)) : 5;
    const std::vector<Tree> trees = largest ? std::vector<Tree>{largestTree()} : defaultTrees(sizes);

    if (keep) {
        for (const Tree& t : trees) {
            std::string hive = std::string(keep) + "/hive-" + t.name + ".db";
            writeHive(t, hive);
            std::printf("%s\n", hive.c_str());
        }
        return 0;
    }

    char tmpl[] = "/tmp/kelvad-editor-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) die("no temporary folder");
    const std::string dir = runFolder = tmpl;
    std::atexit(removeRunFolder);
    std::printf("editor: the whole program on generated trees, each figure the median of %d run%s (ms)\n", times,
                times == 1 ? "" : "s");
    std::printf(
        "job floor: each job with SQLite directly, a statement for it; plain floor: every row of the key and value\n"
        "tables read (start), every row of the four lists written anew (OK: the editor writes only what changed)\n");
    bench::printFloorSettings();
    std::printf("\n");
    std::vector<TreeRuns> all;
    for (const Tree& t : trees) {
        all.push_back({t, {}, {}, {}, {}, {}});
        measure(all.back(), dir, times);
        printInProcess(all.back());
        printTerminal(all.back());
        printFinding(all.back());
        std::fflush(stdout);
    }
    printGrowth(all);
    printSlowest(all);
    return 0;
}
