/*
 * Prints the bench's figures as aligned text, one block of rows for each tree. printHeader
 * explains the columns once, and printTable then prints the OK rows, the review rows and, if it
 * was measured, the terminal's row. Times are shown as a spread over the runs, while the ratios
 * are taken between medians.
 */
#include "bench/journal_bench/journal_table.h"

#include <cstdio>

#include "bench/editor_bench/figures.h"
#include "bench/hive_db.h"

namespace {

double median(const Samples& s) { return spreadOf(s.ms).median; }
std::string spread(const Samples& s) { return formatSpread(spreadOf(s.ms)); }

// The mark tells that the round holds fewer rows than the change made, so the number is not to be
// compared with the floor's as it stands.
std::string rows(const Samples& s) { return std::to_string(s.changes) + (s.cut ? " (cut)" : ""); }

void printOk(const EditFigures& e) {
    const std::string name = std::string("OK, ") + e.name;
    // The widths match those of the headings in printTable; change them together or the columns
    // shift.
    std::printf("%-30s %-24s %-24s %7s   %-20s %8s   %s / %s\n", name.c_str(), spread(e.on).c_str(),
                spread(e.off).c_str(), formatRatio(median(e.on), median(e.off)).c_str(), spread(e.floor).c_str(),
                formatRatio(median(e.on), median(e.floor)).c_str(), rows(e.on).c_str(), rows(e.floor).c_str());
}

// Set against the OK with the journal on, and against the same floor as the OK's row, though a
// review commits nothing.
void printReview(const EditFigures& e) {
    const std::string name = std::string("review, ") + e.name;
    std::printf("%-30s %-24s %-24s %7s   %-20s %8s   %s\n", name.c_str(), spread(e.review).c_str(),
                spread(e.on).c_str(), formatRatio(median(e.review), median(e.on)).c_str(), spread(e.floor).c_str(),
                formatRatio(median(e.review), median(e.floor)).c_str(), rows(e.review).c_str());
}

}  // namespace

void printHeader(int times) {
    std::printf(
        "journal: the editor's OK with the journal recording and without it, and the review of the same\n"
        "(batch, pending changes, rollback); each figure the median of %d run%s (min-max), ms, each run on a\n"
        "fresh copy of the hive with the lists loaded first; timed from beginBatch to the end of the commit\n"
        "floor: the same net change and the same journal rows written with SQLite directly, by row id, in one\n"
        "transaction, what to write found first by a scan\n",
        times, times == 1 ? "" : "s");
    bench::printFloorSettings();
}

void printTable(const std::string& tree, std::span<const EditFigures> edits, const Samples& terminal) {
    std::printf("\n%s\n", tree.c_str());
    std::printf("%-30s %-24s %-24s %7s   %-20s %8s   %s\n", "", "journal on", "journal off", "on/off", "floor",
                "on/floor", "rows recorded / floor's");
    for (const EditFigures& e : edits) printOk(e);
    std::printf("%-30s %-24s %-24s %7s   %-20s %8s   %s\n", "", "review", "OK, journal on", "rev/OK", "floor",
                "rev/floor", "changes pending");
    for (const EditFigures& e : edits) printReview(e);
    // No terminal samples means it was not measured, and the row is left out with its heading.
    if (terminal.ms.empty()) return;
    std::printf("%-30s %-24s %-24s %7s\n", "", "until the exit", "OK, journal on", "/OK");
    // Compared with edits[0], so the caller must put the edit with one user added first. The empty
    // strings fill the floor's columns, which have no figure here.
    std::printf("%-30s %-24s %-24s %7s   %-20s %8s   %s\n", "terminal, one user added", spread(terminal).c_str(),
                spread(edits[0].on).c_str(), formatRatio(median(terminal), median(edits[0].on)).c_str(), "", "",
                rows(terminal).c_str());
}
