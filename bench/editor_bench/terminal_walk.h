// The real program, kelvad-config, in a pseudo-terminal of 80 x 24 under
// TERM=xterm-256color, walked through with the keys the program binds:
// start until the sheet is drawn; Ctrl+PgDn from page to page; on each list
// page its first show, then Down and PgDn in its list, Home and End (which
// move the caret of the list's field), the find walk and the keys that move
// in the list (editor_bench/finding.h), the field emptied with Backspace and
// the list's last name typed into it (which selects that entry), Tab to the
// page's New button, Enter (New: the editor drawn; in the path editor and
// the group editor then the find walk of their long lists), the entry
// typed, Enter (the editor's OK: closed, the entry added), Enter again and
// a lone Esc
// (the editor cancelled, after the terminal's escape delay); on a full list
// New only shows its message, and the editor is opened with Edit; finally
// Shift+Tab back to the list and Enter: OK of the sheet, until the program
// has exited.
#pragma once

#include <string>

#include "bench/editor_bench/finding.h"
#include "bench/editor_bench/pages.h"

struct TerminalFigures {
    double start = 0, exit = 0;
    struct Page {
        double show = 0, down = 0, pageDown = 0, end = 0, last = 0, open = 0, close = 0, escape = 0;
        FindFigures find;
        MoveFigures moves;
    } page[kPages];
    // As in-process (editor_bench/in_process.h).
    FindFigures members, who;
    double whoOpen = 0;
};

// Runs `program` once on `hive`, which it saves into.
TerminalFigures walkTerminal(const std::string& program, const std::string& hive, const Plan& plan);
