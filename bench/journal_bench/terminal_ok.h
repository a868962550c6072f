// The OK with one user added, through the terminal: kelvad-config in a
// pseudo-terminal of 80 x 24, driven with the keys it binds. The Users page
// reached with Ctrl+PgDn, New, the user typed, the editor's OK, then the
// Groups and MIME pages shown, so that, as in-process, the four list pages
// are saved; then the sheet's OK. Its time runs from Enter until the
// program has exited, with the journal recording: the program has no
// switch for it.
#pragma once

#include <string>

double okThroughTerminal(const std::string& program, const std::string& hive);
