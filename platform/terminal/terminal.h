// The front end a person uses: the desktop drawn in a terminal through
// ncurses (the wide-character build), keys and mouse read from it.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/front_end.h"

namespace platform::terminal {

// Opens the terminal on standard input and output. Null, with `error` set,
// when either is not a terminal or the terminal cannot be used. The terminal
// is restored when the front end goes, at exit, and on every signal whose
// default ends the program, which then ends by that signal. SIGPIPE and
// SIGXFSZ are ignored, so that such a write fails with an error instead.
std::unique_ptr<platform::ui::FrontEnd> openTerminal(std::string& error);

}  // namespace platform::terminal
