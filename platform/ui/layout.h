// Placing a dialog template in character cells.
//
// A dialog unit is a quarter of the average letter's width and an eighth of
// its height, so about 4 units make a column and 8 a row. A monospace cell is
// wider than a proportional font's average letter, though: divided by 4,
// labels get cut or run into their neighbours. So each dialog gets its own
// horizontal scale, the largest between 3 and 4 units a column at which every
// text fits and no two controls of a row overlap, within the width allowed.
// One-line controls sit on the row of their vertical centre; taller ones
// span their rows. When the dialog has more rows than allowed, empty rows
// are dropped (the longest runs of them first), then rows inside tall
// controls, keeping every one-line control's row and the order of rows.
#pragma once

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/dialog_template.h"

namespace platform::ui {

struct DialogLayout {
    int width = 0, height = 0;   // the client area in cells
    std::vector<Rect> controls;  // one per template control, client cells
    double scale = 4;            // dialog units per column
};

// Lays out `t` in at most `maxWidth` by `maxHeight` cells of client area.
DialogLayout layoutDialog(const DialogTemplate& t, int maxWidth, int maxHeight);

// Columns a control needs to show its text whole (0 when it shows none).
int neededColumns(const ControlTemplate& c);

}  // namespace platform::ui
