// What the program's command line asks of its start: the terminal, or the
// browser on a loopback address.
#pragma once

#include <string>

namespace platform::entry {

struct StartOptions {
    bool web = false;                    // --web
    std::string listen = "127.0.0.1:0";  // --listen ADDRESS (with --web); port 0: a free one
};

// Reads argv[1..]; false, with `error` set to one line, for an option it
// does not know, one without its value, or --listen without --web.
bool parseStartOptions(int argc, char** argv, StartOptions& options, std::string& error);

}  // namespace platform::entry
