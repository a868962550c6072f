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

// Whether a control takes the room a dialog grows by: lists and multi-line
// edits, whose extra rows and columns show more of what they hold.
bool growsWithRoom(const ControlTemplate& c);

// `l` (a layout of `t`) made `extraW` columns wider and `extraH` rows
// taller. The room goes into the lists: each one's last column and row
// stretch, what lies right of or below that moves over by as much, a group
// box or other tall control across it stretches with it, and labels,
// fields and buttons keep their size. Rows and columns keep their order, so
// nothing that did not overlap comes to. Without a list the dialog only
// gets wider and taller, its controls where they were.
DialogLayout grownLayout(const DialogTemplate& t, DialogLayout l, int extraW, int extraH);

// Columns a control needs to show its text whole (0 when it shows none).
int neededColumns(const ControlTemplate& c);

}  // namespace platform::ui
