// The whole editor run in-process through the scripted front end, as an
// administrator uses it: start until the sheet is shown, then on each list
// page its first show, selecting an item (Down), a page further (PgDn), End
// (which moves the caret of the list's field: Home first takes it to the
// start), the list's last entry reached by typing its name into the field
// (emptied first), adding an entry through the page's editor (New, the
// fields, its OK), and finally OK, which saves every page. Between End and
// the last name each list page's find walk and the keys that move in its
// list; in the path editor and the group editor, as they open, the find
// walk of their long lists (editor_bench/finding.h), the keys sent as the
// terminal's bytes. Each keystroke's figure holds its answer and the
// drawing of it.
#pragma once

#include <string>

#include "bench/editor_bench/finding.h"
#include "bench/editor_bench/pages.h"

struct InProcessFigures {
    double start = 0, ok = 0;
    struct Page {
        double show = 0, select = 0, pageDown = 0, end = 0, last = 0, add = 0;
        // Of adding: the keystroke that opens the editor, and the one that
        // closes it with the new entry (both inside `add`). On a full list
        // New only says so (`open`), `close` is the OK of the editor opened
        // with Edit, and `add` is -1: nothing can be added.
        double open = 0, close = 0;
        FindFigures find;
        MoveFigures moves;
    } page[kPages];
    // The group editor's list of users; the path editor's Authorized User,
    // and F4 that opens it.
    FindFigures members, who;
    double whoOpen = 0;
};

// Runs the editor once on the hive KELVAD_REGISTRY names, in this process;
// `startOnly` cancels as soon as the sheet is shown.
InProcessFigures runInProcess(const Plan& plan, bool startOnly = false);

// The same in a process of its own, started afresh as an administrator
// starts the editor: a forked copy of this one would inherit the heap left
// by writing the tree, and pay for it in copied pages. The process is this
// program again, with `--figures FD`; main() hands that to figuresChild(),
// which reads the plan from the same hive.
InProcessFigures inFreshProcess();
int figuresChild(const char* fd);
