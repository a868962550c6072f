#include "bench/editor_bench/report.h"

#include <cstdio>
#include <functional>
#include <string>

#include "bench/editor_bench/figures.h"

namespace {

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
        rows.push_back({t + ": PgDn", [p](const InProcessFigures& f) { return f.page[p].pageDown; },
                        [p](const JobFloor& f) { return f.page[p].select; }, nullptr});
        rows.push_back(
            {t + ": End (in the field)", [p](const InProcessFigures& f) { return f.page[p].end; }, nullptr, nullptr});
        rows.push_back({t + ": last, name typed", [p](const InProcessFigures& f) { return f.page[p].last; },
                        [p](const JobFloor& f) { return f.page[p].last; }, nullptr});
        rows.push_back({t + ": add one", [p](const InProcessFigures& f) { return f.page[p].add; },
                        [p](const JobFloor& f) { return f.page[p].add; }, nullptr});
        rows.push_back(
            {t + ":   of it New", [p](const InProcessFigures& f) { return f.page[p].open; }, nullptr, nullptr});
        rows.push_back(
            {t + ":   of it its OK", [p](const InProcessFigures& f) { return f.page[p].close; }, nullptr, nullptr});
    }
    rows.push_back({"OK (saves every page)", [](const InProcessFigures& f) { return f.ok; }, nullptr,
                    [](const PlainFloor& f) { return f.ok; }});
    return rows;
}

struct TerminalRow {
    std::string what;
    std::function<double(const TerminalFigures::Page&)> get;
};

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
        if (e.min < 0) {  // not measured: nothing can be added to a full list
            std::printf("%-27s %-24s\n", row.what.c_str(), "-");
            continue;
        }
        std::string job = "", jobRatio = "", plain = "", plainRatio = "";
        if (row.job) {
            Spread j = over(r.job, row.job);
            job = formatSpread(j);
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
    for (const TerminalRow& row : terminalRows()) {
        std::printf("%-24s", row.what.c_str());
        for (int p = 0; p < kPages; ++p)
            std::printf(
                " %-22s",
                formatSpread(over(r.terminal, [&](const TerminalFigures& f) { return row.get(f.page[p]); })).c_str());
        std::printf("\n");
    }
    std::printf("start until the sheet is drawn   %s\n",
                formatSpread(over(r.terminal, [](const TerminalFigures& f) { return f.start; })).c_str());
    std::printf("OK until the program has exited  %s\n",
                formatSpread(over(r.terminal, [](const TerminalFigures& f) { return f.exit; })).c_str());
    noteFullLists(r);
    std::printf("\n");
}

void printGrowth(const std::vector<TreeRuns>& all) {
    std::vector<const TreeRuns*> sized;
    for (const TreeRuns& r : all)
        if (r.tree.entries > 0) sized.push_back(&r);
    if (sized.size() < 2) return;
    std::printf("growth from tree to tree, median over median (the mappings stop at 99,998)\n");
    std::printf("%-32s", "");
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < sized.size(); ++i) {
            std::string head =
                std::string(pass ? "pty " : "in-process ") + sized[i - 1]->tree.name + "->" + sized[i]->tree.name;
            std::printf(" %22s", head.c_str());
        }
    std::printf("\n");
    auto line = [&](const std::string& what, const std::function<double(const InProcessFigures&)>& editor,
                    const std::function<double(const TerminalFigures&)>& terminal) {
        std::printf("%-32s", what.c_str());
        for (size_t i = 1; i < sized.size(); ++i) {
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
        line(t + "Esc in the editor", nullptr, [p](const TerminalFigures& f) { return f.page[p].escape; });
    }
    line(
        "OK", [](const InProcessFigures& f) { return f.ok; }, [](const TerminalFigures& f) { return f.exit; });
    std::printf("\n");
}

void printSlowest(const std::vector<TreeRuns>& all) {
    // The slowest median of each kind of keystroke, and where.
    struct Slowest {
        Spread s;
        std::string where;
        void see(const Spread& v, const std::string& w) {
            if (v.median > s.median) s = v, where = w;
        }
        std::string text() const { return formatSpread(s) + " ms (" + where + ")"; }
    } overall, inList, typed, opening, closing, escape, inProcessList, inProcessTyped, inProcessOpening,
        inProcessClosing;
    for (const TreeRuns& r : all)
        for (int p = 0; p < kPages; ++p) {
            const std::string where = std::string(PAGES[p].tab) + ", " + r.tree.name;
            for (const TerminalRow& row : terminalRows())
                overall.see(over(r.terminal, [&](const TerminalFigures& f) { return row.get(f.page[p]); }),
                            row.what + " on " + where);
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
    std::printf("  the editor's OK              %s\n\n", inProcessClosing.text().c_str());
}
