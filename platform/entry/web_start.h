// Running the program on the browser front end: the server on a loopback
// address, the one line with its link on standard output, and the windows
// shown in the page until the program ends.
#pragma once

#include <string>

namespace platform::entry {

// Runs `app` with the web front end on `listen`; its result, or 1 after
// telling `name: error` on standard error when the server cannot listen.
int runOnWeb(const char* name, const std::string& listen, int (*app)());

}  // namespace platform::entry
