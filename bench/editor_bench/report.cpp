/*
 * Prints the figures of the runs as tables on standard output. A table is a list of rows, each a
 * label with functions that pick one figure out of a run; `over` applies such a function to the
 * runs and makes a spread of the results, which is then formatted into a cell. printInProcess,
 * printTerminal and printFinding show one tree, printGrowth and printSlowest compare the trees,
 * and printFindingOnce prints a single set of figures. Figures below zero are marks for something
 * not measured, not times.
 */
#include "bench/editor_bench/report.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "bench/editor_bench/figures.h"
#include "platform/terminal/input_decoder.h"

namespace {

// Takes one sample from each run. `get` may be a lambda or a std::function, but not an empty one,
// which would throw when called: callers with optional functions test them first.
template <class Run, class Get>
Spread over(const std::vector<Run>& runs, Get get) {
    std::vector<double> samples;
    for (const Run& r : runs) samples.push_back(get(r));
    return spreadOf(samples);
}

// A row of the in-process table: the editor's figure and its floors.
struct InProcessRow {
    std::string what;
    std::function<double(const InProcessFigures&)> editor;
    std::function<double(const JobFloor&)> job;      // null: no floor of its own
    std::function<double(const PlainFloor&)> plain;  // null: no plain floor
};

// Builds 34 rows: the start, eight for each of the four pages, and OK. The functions capture the
// page number by value because they are called after the loop has ended.
std::vector<InProcessRow> inProcessRows() {
    std::vector<InProcessRow> rows;
    rows.push_back({"start to the sheet", [](const InProcessFigures& f) { return f.start; },
                    [](const JobFloor& f) { return f.start; }, [](const PlainFloor& f) { return f.start; }});
    for (int p = 0; p < kPages; ++p) {
        const std::string t = PAGES[p].tab;
        rows.push_back({t + ": first show", [p](const InProcessFigures& f) { return f.page[p].show; },
                        [p](const JobFloor& f) { return f.page[p].show; }, nullptr});
        rows.push_back({t + ": select (Down)", [p](const InProcessFigures& f) { return f.page[p].select; },
                        [p](const JobFloor& f) { return f.page[p].select; }, nullptr});
        // Set against the floor of a select, since either key ends with the values of one entry
        // being read.
        rows.push_back({t + ": PgDn", [p](const InProcessFigures& f) { return f.page[p].pageDown; },
                        [p](const JobFloor& f) { return f.page[p].select; }, nullptr});
        rows.push_back(
            {t + ": End (in the field)", [p](const InProcessFigures& f) { return f.page[p].end; }, nullptr, nullptr});
        rows.push_back({t + ": last, name typed", [p](const InProcessFigures& f) { return f.page[p].last; },
                        [p](const JobFloor& f) { return f.page[p].last; }, nullptr});
        rows.push_back({t + ": add one", [p](const InProcessFigures& f) { return f.page[p].add; },
                        [p](const JobFloor& f) { return f.page[p].add; }, nullptr});
        // This row and the next show two parts of the add above. They have no floor because the
        // job floor times the add as a whole.
        rows.push_back(
            {t + ":   of it New", [p](const InProcessFigures& f) { return f.page[p].open; }, nullptr, nullptr});
        rows.push_back(
            {t + ":   of it its OK", [p](const InProcessFigures& f) { return f.page[p].close; }, nullptr, nullptr});
    }
    rows.push_back({"OK (saves every page)", [](const InProcessFigures& f) { return f.ok; }, nullptr,
                    [](const PlainFloor& f) { return f.ok; }});
    return rows;
}

// The function takes a page and not a whole run, so that one row fills the cells of all four
// pages.
struct TerminalRow {
    std::string what;
    std::function<double(const TerminalFigures::Page&)> get;
};

// Built at the first call and kept, so the reference returned stays valid for the rest of the
// program.
const std::vector<TerminalRow>& terminalRows() {
    static const std::vector<TerminalRow> rows = {
        {"first show (Ctrl+PgDn)", [](const TerminalFigures::Page& p) { return p.show; }},
        {"Down", [](const TerminalFigures::Page& p) { return p.down; }},
        {"PgDn", [](const TerminalFigures::Page& p) { return p.pageDown; }},
        {"End (in the field)", [](const TerminalFigures::Page& p) { return p.end; }},
        {"last, name typed", [](const TerminalFigures::Page& p) { return p.last; }},
        {"New (editor drawn)", [](const TerminalFigures::Page& p) { return p.open; }},
        {"editor's OK (closed)", [](const TerminalFigures::Page& p) { return p.close; }},
        {"Esc in the editor", [](const TerminalFigures::Page& p) { return p.escape; }},
    };
    return rows;
}

}  // namespace

// On a full list New opens no editor: what stands for it instead.
void noteFullLists(const TreeRuns& r) {
    // Joins the tabs of the full pages with commas: full lists on Paths and Users give "Paths,
    // Users". With none full, nothing is printed.
    std::string full;
    for (int p = 0; p < kPages; ++p)
        if (r.plan.full[p]) full += std::string(full.empty() ? "" : ", ") + PAGES[p].tab;
    if (full.empty()) return;
    std::printf(
        "full lists (%s): New only shows \"The list is full\", nothing is added; Esc and the editor's OK\n"
        "are those of the editor opened with Edit on the list's last entry\n",
        full.c_str());
}

void printInProcess(const TreeRuns& r) {
    std::printf("in-process, %s (%s)\n", r.tree.name.c_str(), describe(r.tree).c_str());
    std::printf("%-27s %-24s %-24s %7s  %-24s %7s\n", "ms: median (min-max)", "editor", "job floor", "ratio",
                "plain floor", "ratio");
    for (const InProcessRow& row : inProcessRows()) {
        Spread e = over(r.editor, row.editor);
        // The minimum is tested, so one run with a negative figure is enough to blank the row:
        // samples of 3, -1 and 4 have a minimum of -1, and a median taken over them would mix a
        // mark with times.
        if (e.min < 0) {  // not measured: nothing can be added to a full list
            std::printf("%-27s %-24s\n", row.what.c_str(), "-");
            continue;
        }
        // Left empty where the row has no such floor; printf still pads them to their width, which
        // keeps the later columns in place.
        std::string job = "", jobRatio = "", plain = "", plainRatio = "";
        if (row.job) {
            Spread j = over(r.job, row.job);
            job = formatSpread(j);
            // The editor's median over the floor's: 12 ms against a floor of 3 ms is a ratio of 4.
            // The plain floor is compared in the same way.
            jobRatio = formatRatio(e.median, j.median);
        }
        if (row.plain) {
            Spread p = over(r.plain, row.plain);
            plain = formatSpread(p);
            plainRatio = formatRatio(e.median, p.median);
        }
        std::printf("%-27s %-24s %-24s %7s  %-24s %7s\n", row.what.c_str(), formatSpread(e).c_str(), job.c_str(),
                    jobRatio.c_str(), plain.c_str(), plainRatio.c_str());
    }
    std::printf("\n");
}

void printTerminal(const TreeRuns& r) {
    std::printf("through the terminal (kelvad-config in an 80x24 pty), %s (%s)\n", r.tree.name.c_str(),
                describe(r.tree).c_str());
    std::printf("%-24s", "ms: median (min-max)");
    for (const ListPage& page : PAGES) std::printf(" %-22s", page.tab);
    std::printf("\n");
    // Here the keys are the rows and the pages the columns, the other way round from the
    // in-process table, where each page has rows of its own.
    for (const TerminalRow& row : terminalRows()) {
        std::printf("%-24s", row.what.c_str());
        for (int p = 0; p < kPages; ++p)
            std::printf(
                " %-22s",
                formatSpread(over(r.terminal, [&](const TerminalFigures& f) { return row.get(f.page[p]); })).c_str());
        std::printf("\n");
    }
    // The start and the exit happen once in a run and not on a page, so they stand below the table
    // with a single spread each.
    std::printf("start until the sheet is drawn   %s\n",
                formatSpread(over(r.terminal, [](const TerminalFigures& f) { return f.start; })).c_str());
    std::printf("OK until the program has exited  %s\n",
                formatSpread(over(r.terminal, [](const TerminalFigures& f) { return f.exit; })).c_str());
    noteFullLists(r);
    std::printf("\n");
}

namespace {

// The columns of the find table: the four pages' lists, then the group
// editor's users and the path editor's Authorized User.
constexpr int kFindColumns = kPages + 2;
// The order must match findOf and the choice of plan in printFinding: 0 to 3 are the pages, 4 the
// group editor, 5 the path editor's field.
const char* const kFindHeads[kFindColumns] = {"Paths", "Users", "Groups", "MIME", "group editor", "Authorized User"};

// Gives a reference into `f`, which must outlive its use. The overload below does the same for the
// terminal's figures, so that the templates that follow work on either kind of run.
const FindFigures& findOf(const InProcessFigures& f, int c) {
    return c < kPages ? f.page[c].find : c == kPages ? f.members : f.who;
}
const FindFigures& findOf(const TerminalFigures& f, int c) {
    return c < kPages ? f.page[c].find : c == kPages ? f.members : f.who;
}

// A row of the find table: what it reads of a list's figures, and of which
// columns (-1: of every one).
struct FindRow {
    std::string what;
    std::function<double(const FindFigures&)> find;  // null: a move, or F4
    std::function<double(const MoveFigures&)> move;  // the pages only
    bool whoOnly = false;                            // F4: the path editor's alone
};

// A row sets exactly one of `find`, `move` and `whoOnly`, and cellOf picks its source by that. A
// new row that sets none of them would make cellOf call an empty function.
const std::vector<FindRow>& findRows() {
    static const std::vector<FindRow> rows = {
        {"beginning typed, slowest", [](const FindFigures& f) { return f.typedMax; }, nullptr},
        {"beginning typed, median", [](const FindFigures& f) { return f.typedMedian; }, nullptr},
        {"F4 (the list open)", nullptr, nullptr, true},
        {"Ctrl+F (the line drawn)", [](const FindFigures& f) { return f.open; }, nullptr},
        {"first search (the copy)", [](const FindFigures& f) { return f.first; }, nullptr},
        {"later search, slowest", [](const FindFigures& f) { return f.laterMax; }, nullptr},
        {"later search, median", [](const FindFigures& f) { return f.laterMedian; }, nullptr},
        {"F3 (slower of two)", [](const FindFigures& f) { return f.next; }, nullptr},
        {"Shift+F3", [](const FindFigures& f) { return f.previous; }, nullptr},
        {"Not found", [](const FindFigures& f) { return f.notFound; }, nullptr},
        {"Backspace", [](const FindFigures& f) { return f.back; }, nullptr},
        {"Esc (the line closed)", [](const FindFigures& f) { return f.close; }, nullptr},
        {"PgUp", nullptr, [](const MoveFigures& m) { return m.pageUp; }},
        {"Ctrl+End", nullptr, [](const MoveFigures& m) { return m.ctrlEnd; }},
        {"Ctrl+Home", nullptr, [](const MoveFigures& m) { return m.ctrlHome; }},
        {"click on the track", nullptr, [](const MoveFigures& m) { return m.track; }},
        {"thumb dragged 3 rows", nullptr, [](const MoveFigures& m) { return m.drag; }},
        {"wheel notch", nullptr, [](const MoveFigures& m) { return m.wheel; }},
    };
    return rows;
}

// The figure of a row in a column, from one run's figures; nullopt where
// the row has no cell.
template <class Figures>
std::optional<double> cellOf(const FindRow& row, int c, const Figures& f) {
    // The order of the tests matters: the F4 row has neither function, so it must be settled
    // before row.find is called. F4 has a cell in column 5 only, PgUp in columns 0 to 3, and
    // "Backspace" in all six.
    if (row.whoOnly) return c == kPages + 1 ? std::optional<double>(f.whoOpen) : std::nullopt;
    if (row.move) return c < kPages ? std::optional<double>(row.move(f.page[c].moves)) : std::nullopt;
    return row.find(findOf(f, c));
}

// Over the runs: the spread, or nothing when any run could not press the
// key (-1, "n/a") or the row has no cell there.
template <class Figures>
std::optional<Spread> spreadOfCell(const FindRow& row, int c, const std::vector<Figures>& runs, bool& na) {
    std::vector<double> samples;
    // Cleared here because callers pass the same variable for one cell after another.
    na = false;
    for (const Figures& f : runs) {
        const std::optional<double> v = cellOf(row, c, f);
        if (!v) return std::nullopt;
        // Compared before the sign is looked at, so that a key left out on purpose is not counted
        // as one that failed.
        if (*v == kNotPressed) return std::nullopt;
        if (*v < 0) na = true;
        samples.push_back(*v);
    }
    // One failed run voids the cell: 4, 5 and -1 give no spread and leave `na` set, where a median
    // of the three would hide the failure.
    if (na || samples.empty()) return std::nullopt;
    return spreadOf(samples);
}

template <class Figures>
std::string cellText(const FindRow& row, int c, const std::vector<Figures>& runs) {
    // The first run decides for all of them. An empty optional equals no number, so a row without
    // a cell in this column passes on to the code below.
    if (!runs.empty() && cellOf(row, c, runs[0]) == kNotPressed) return "-";
    bool na = false;
    const std::optional<Spread> s = spreadOfCell(row, c, runs, na);
    // Three outcomes: the median when every run has a time, "n/a" when one of them failed, and an
    // empty string when the row has no cell here or there are no runs.
    return s ? formatMs(s->median) : na ? "n/a" : "";
}

// In milliseconds. printFinding lists the medians that reach it.
constexpr double kFrame = 16;

}  // namespace

void printGrowth(const std::vector<TreeRuns>& all) {
    // Holds pointers into `all`, which must not change meanwhile. Trees with an entry count of
    // zero or less are left out, and with fewer than two others there is nothing to compare.
    std::vector<const TreeRuns*> sized;
    for (const TreeRuns& r : all)
        if (r.tree.entries > 0) sized.push_back(&r);
    if (sized.size() < 2) return;
    std::printf("growth from tree to tree, median over median (the mappings stop at 99,998)\n");
    std::printf("%-32s", "");
    // The first pass writes the in-process headings, the second those of the terminal. Trees A, B
    // and C give A->B and B->C in each pass, four columns in all. `line` below fills its cells in
    // the same order, so the two must change together.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < sized.size(); ++i) {
            std::string head =
                std::string(pass ? "pty " : "in-process ") + sized[i - 1]->tree.name + "->" + sized[i]->tree.name;
            std::printf(" %22s", head.c_str());
        }
    std::printf("\n");
    // Prints one row, a ratio for each neighbouring pair of trees. An empty function leaves its
    // half blank but still padded, so the terminal's cells stay under their headings.
    auto line = [&](const std::string& what, const std::function<double(const InProcessFigures&)>& editor,
                    const std::function<double(const TerminalFigures&)>& terminal) {
        std::printf("%-32s", what.c_str());
        for (size_t i = 1; i < sized.size(); ++i) {
            // The larger index goes on top: 30 ms on a tree after 10 ms on the one before it is a
            // growth of 3. The index starts at 1 because the first tree has none before it.
            std::string g = editor
                ? formatRatio(over(sized[i]->editor, editor).median, over(sized[i - 1]->editor, editor).median)
                : "";
            std::printf(" %22s", g.c_str());
        }
        for (size_t i = 1; i < sized.size(); ++i) {
            std::string g = terminal
                ? formatRatio(over(sized[i]->terminal, terminal).median, over(sized[i - 1]->terminal, terminal).median)
                : "";
            std::printf(" %22s", g.c_str());
        }
        std::printf("\n");
    };
    line(
        "start", [](const InProcessFigures& f) { return f.start; }, [](const TerminalFigures& f) { return f.start; });
    for (int p = 0; p < kPages; ++p) {
        const std::string t = std::string(PAGES[p].tab) + ": ";
        line(
            t + "first show", [p](const InProcessFigures& f) { return f.page[p].show; },
            [p](const TerminalFigures& f) { return f.page[p].show; });
        line(
            t + "Down", [p](const InProcessFigures& f) { return f.page[p].select; },
            [p](const TerminalFigures& f) { return f.page[p].down; });
        line(
            t + "PgDn", [p](const InProcessFigures& f) { return f.page[p].pageDown; },
            [p](const TerminalFigures& f) { return f.page[p].pageDown; });
        line(
            t + "End (in the field)", [p](const InProcessFigures& f) { return f.page[p].end; },
            [p](const TerminalFigures& f) { return f.page[p].end; });
        line(
            t + "last, name typed", [p](const InProcessFigures& f) { return f.page[p].last; },
            [p](const TerminalFigures& f) { return f.page[p].last; });
        line(
            t + "New", [p](const InProcessFigures& f) { return f.page[p].open; },
            [p](const TerminalFigures& f) { return f.page[p].open; });
        line(
            t + "editor's OK", [p](const InProcessFigures& f) { return f.page[p].close; },
            [p](const TerminalFigures& f) { return f.page[p].close; });
        // Only the terminal's figures have an Esc in the editor, so the in-process half stays
        // blank.
        line(t + "Esc in the editor", nullptr, [p](const TerminalFigures& f) { return f.page[p].escape; });
    }
    // The two sides end at different points: in-process it is the time of OK, through the terminal
    // the time until the program has exited.
    line(
        "OK", [](const InProcessFigures& f) { return f.ok; }, [](const TerminalFigures& f) { return f.exit; });
    std::printf("\n");
}

void printSlowest(const std::vector<TreeRuns>& all) {
    // The slowest median of each kind of keystroke, and where.
    struct Slowest {
        Spread s;
        std::string where;
        // Only a greater median replaces the one held, so of equal ones the first seen stays, in
        // the order of the trees and then of the pages.
        void see(const Spread& v, const std::string& w) {
            if (v.median > s.median) s = v, where = w;
        }
        std::string text() const { return formatSpread(s) + " ms (" + where + ")"; }
    } overall, inList, typed, opening, closing, escape, inProcessList, inProcessTyped, inProcessOpening,
        inProcessClosing;
    for (const TreeRuns& r : all)
        for (int p = 0; p < kPages; ++p) {
            const std::string where = std::string(PAGES[p].tab) + ", " + r.tree.name;
            // Goes through all the terminal's rows, so the place has to name the key as well. The
            // narrower figures below name page and tree only, as their printed lines already say
            // which key is meant.
            for (const TerminalRow& row : terminalRows())
                overall.see(over(r.terminal, [&](const TerminalFigures& f) { return row.get(f.page[p]); }),
                            row.what + " on " + where);
            // The plus turns each lambda into a plain function pointer. Lambdas have a type each,
            // and the braced list needs one type for its three elements.
            for (auto get : {+[](const TerminalFigures::Page& f) { return f.down; },
                             +[](const TerminalFigures::Page& f) { return f.pageDown; },
                             +[](const TerminalFigures::Page& f) { return f.end; }})
                inList.see(over(r.terminal, [&](const TerminalFigures& f) { return get(f.page[p]); }), where);
            typed.see(over(r.terminal, [&](const TerminalFigures& f) { return f.page[p].last; }), where);
            opening.see(over(r.terminal, [&](const TerminalFigures& f) { return f.page[p].open; }), where);
            closing.see(over(r.terminal, [&](const TerminalFigures& f) { return f.page[p].close; }), where);
            escape.see(over(r.terminal, [&](const TerminalFigures& f) { return f.page[p].escape; }), where);
            for (auto get : {+[](const InProcessFigures::Page& f) { return f.select; },
                             +[](const InProcessFigures::Page& f) { return f.pageDown; },
                             +[](const InProcessFigures::Page& f) { return f.end; }})
                inProcessList.see(over(r.editor, [&](const InProcessFigures& f) { return get(f.page[p]); }), where);
            inProcessTyped.see(over(r.editor, [&](const InProcessFigures& f) { return f.page[p].last; }), where);
            inProcessOpening.see(over(r.editor, [&](const InProcessFigures& f) { return f.page[p].open; }), where);
            inProcessClosing.see(over(r.editor, [&](const InProcessFigures& f) { return f.page[p].close; }), where);
        }
    std::printf("slowest keystroke through the terminal, median (min-max): %s\n", overall.text().c_str());
    std::printf("  in a list (Down, PgDn, End)  %s\n", inList.text().c_str());
    std::printf("  the last name typed          %s\n", typed.text().c_str());
    std::printf("  New, the editor drawn        %s\n", opening.text().c_str());
    std::printf("  the editor's OK              %s\n", closing.text().c_str());
    std::printf("  Esc in the editor            %s\n", escape.text().c_str());
    std::printf("slowest keystroke in-process, median (min-max):\n");
    std::printf("  in a list (Down, PgDn, End)  %s\n", inProcessList.text().c_str());
    std::printf("  the last name typed          %s\n", inProcessTyped.text().c_str());
    std::printf("  New, the editor drawn        %s\n", inProcessOpening.text().c_str());
    std::printf("  the editor's OK              %s\n", inProcessClosing.text().c_str());
    // Of the find walks and the keys that move in a list.
    Slowest finding, inProcessFinding;
    for (const TreeRuns& r : all)
        for (const FindRow& row : findRows())
            for (int c = 0; c < kFindColumns; ++c) {
                const std::string where = row.what + " in " + kFindHeads[c] + ", " + r.tree.name;
                // Asked for by spreadOfCell but not used here: a cell without a spread, whatever
                // the reason, is passed over.
                bool na = false;
                if (auto s = spreadOfCell(row, c, r.terminal, na)) finding.see(*s, where);
                if (auto s = spreadOfCell(row, c, r.editor, na)) inProcessFinding.see(*s, where);
            }
    std::printf("slowest keystroke finding in a list, median (min-max):\n");
    std::printf("  through the terminal         %s\n", finding.text().c_str());
    std::printf("  in-process                   %s\n\n", inProcessFinding.text().c_str());
}

void printFinding(const TreeRuns& r) {
    std::printf("finding in the lists, %s: in-process | through the terminal, ms, median of %zu run%s\n",
                r.tree.name.c_str(), r.editor.size(), r.editor.size() == 1 ? "" : "s");
    const Plan& plan = r.plan;
    std::printf("%-26s", "typed (beginning / part)");
    for (int c = 0; c < kFindColumns; ++c) {
        // Picks the plan by the same column numbers as findOf, so what was typed stands above the
        // times it led to.
        const FindPlan& fp = c < kPages ? plan.find[c] : c == kPages ? plan.members : plan.who;
        std::string head = fp.prefix + " / " + fp.part;
        // Pads to 16 characters and also cuts there, so a long name cannot push the later columns
        // out of line.
        std::printf(" %-16.16s", head.c_str());
    }
    std::printf("\n%-26s", "items (holding the part)");
    for (int c = 0; c < kFindColumns; ++c) {
        const FindPlan& fp = c < kPages ? plan.find[c] : c == kPages ? plan.members : plan.who;
        std::string head = std::to_string(fp.items) + " (" + std::to_string(fp.matches) + ")";
        std::printf(" %-16s", head.c_str());
    }
    std::printf("\n%-26s", "");
    for (const char* head : kFindHeads) std::printf(" %-16s", head);
    std::printf("\n");
    for (const FindRow& row : findRows()) {
        std::printf("%-26s", row.what.c_str());
        for (int c = 0; c < kFindColumns; ++c) {
            const std::string in = cellText(row, c, r.editor), pty = cellText(row, c, r.terminal);
            // A cell empty on both sides is left blank, without the bar. The joined string is a
            // temporary that lives until printf returns, which is long enough for its c_str().
            std::printf(" %-16s", in.empty() && pty.empty() ? "" : (in + " | " + pty).c_str());
        }
        std::printf("\n");
    }
    // What takes a frame or more, with its spread.
    std::vector<std::string> slow;
    // Goes through the cells a second time because the table shows medians only, while this list
    // needs the whole spread. In-process and terminal are judged apart, so one cell can give two
    // lines.
    for (const FindRow& row : findRows())
        for (int c = 0; c < kFindColumns; ++c) {
            bool na = false;
            auto note = [&](const std::optional<Spread>& s, const char* how) {
                // The limit itself counts as slow: a median of 16.0 is listed, one of 15.9 is not.
                if (s && s->median >= kFrame)
                    slow.push_back(std::string(kFindHeads[c]) + ", " + row.what + ", " + how + ": " + formatSpread(*s));
            };
            note(spreadOfCell(row, c, r.editor, na), "in-process");
            note(spreadOfCell(row, c, r.terminal, na), "through the terminal");
        }
    if (slow.empty()) {
        std::printf("every one of these keystrokes answered and drawn in under %.0f ms\n", kFrame);
    } else {
        std::printf("at or above %.0f ms, median (min-max):\n", kFrame);
        for (const std::string& s : slow) std::printf("  %s\n", s.c_str());
    }
    // The waits are printed from the decoder's own constants, so the text follows them when they
    // change. The casts give printf the type that %lld expects.
    std::printf(
        "The thumb is dragged by a press on it and a move of three rows with the button held. Esc\n"
        "through the terminal holds the %lld ms the program waits for the rest of a key's sequence after a\n"
        "lone Esc (%lld ms on the find line, where a lone Esc loses nothing)\n\n",
        static_cast<long long>(platform::terminal::InputDecoder::kEscapeDelay.count()),
        static_cast<long long>(platform::terminal::InputDecoder::kQuickEscapeDelay.count()));
}

// The two array parameters are plain pointers to the compiler: the caller must pass kPages
// elements in each, in the order of PAGES.
void printFindingOnce(const FindFigures find[kPages], const MoveFigures moves[kPages], const FindFigures& members,
                      const FindFigures& who, double whoOpen) {
    // The test for kNotPressed comes first, so that its "-" stays apart from the "n/a" of other
    // negative figures, as in cellText.
    auto ms = [](double v) { return v == kNotPressed ? std::string("-") : v < 0 ? std::string("n/a") : formatMs(v); };
    auto line = [&](const char* what, const FindFigures& f) {
        std::printf(
            "%s: typed %s (median %s), Ctrl+F %s, first search %s, later %s (median %s), F3 %s, Shift+F3 %s, "
            "Not found %s, Backspace %s, Esc %s\n",
            what, ms(f.typedMax).c_str(), ms(f.typedMedian).c_str(), ms(f.open).c_str(), ms(f.first).c_str(),
            ms(f.laterMax).c_str(), ms(f.laterMedian).c_str(), ms(f.next).c_str(), ms(f.previous).c_str(),
            ms(f.notFound).c_str(), ms(f.back).c_str(), ms(f.close).c_str());
    };
    for (int p = 0; p < kPages; ++p) {
        line(PAGES[p].tab, find[p]);
        const MoveFigures& m = moves[p];
        std::printf("%s: PgUp %s, Ctrl+End %s, Ctrl+Home %s, track %s, thumb dragged %s, wheel %s\n", PAGES[p].tab,
                    ms(m.pageUp).c_str(), ms(m.ctrlEnd).c_str(), ms(m.ctrlHome).c_str(), ms(m.track).c_str(),
                    ms(m.drag).c_str(), ms(m.wheel).c_str());
    }
    line("group editor's users", members);
    // Ends without a line break, so that the figures of the field, printed by `line`, follow on
    // the same line.
    std::printf("Authorized User: F4 %s; ", ms(whoOpen).c_str());
    line("in it", who);
}
