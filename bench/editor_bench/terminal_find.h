// The find walks (editor_bench/find_walk.h) through the terminal: what a
// list shows read from the screen model, the selected item told from the
// others by its look.
#pragma once

#include <string>

#include "bench/editor_bench/find_walk.h"
#include "bench/editor_bench/screen_model.h"
#include "bench/editor_bench/terminal_run.h"

class TerminalView : public ListView {
public:
    // A list page's list, its field at (fieldX, fieldRow) and its items
    // below it in the same column.
    TerminalView(const ScreenModel& screen, int fieldRow, int fieldX);
    // A drop-down list whose field stands after `label`, or (no label) a list box.
    explicit TerminalView(const ScreenModel& screen, std::string label = "");

    std::vector<std::string> rows() const override { return screen_.lines(); }
    bool selects(const std::string& name) const override;
    std::string selection() const override;
    std::string field() const override;
    bool dropped() const override;

private:
    // Whether the cell at (x, y) is drawn unlike the cells above and below
    // it: a list's selected row among its other rows.
    bool standsOut(int x, int y) const;
    std::string wordAt(int x, int y) const;

    const ScreenModel& screen_;
    int fieldRow_ = -1, fieldX_ = -1;
    std::string label_;
};

// Presses the walk's keys, each answer checked; a wrong one ends the bench.
void runWalk(TerminalRun& t, StrokeWalk walk, const ListView& view);
