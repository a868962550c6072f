/*
 * Walks the arguments once and fills options as it goes, so a false return can leave some of them
 * already changed.
 */
#include "platform/entry/start_options.h"

#include <string_view>

namespace platform::entry {

bool parseStartOptions(int argc, char** argv, StartOptions& options, std::string& error) {
    bool listenGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--web") {
            options.web = true;
        } else if (arg == "--listen" || arg.starts_with("--listen=")) {
            if (arg == "--listen" && i + 1 == argc)
                return error = "--listen needs an address, such as 127.0.0.1:8080", false;
            // The separate form takes the next argument and steps past it; the joined form drops
            // the 9 characters of "--listen=".
            options.listen = arg == "--listen" ? argv[++i] : std::string(arg.substr(9));
            listenGiven = true;
        } else {
            error = "unknown option '" + std::string(arg) + "' (the options are --web and --listen ADDRESS)";
            return false;
        }
    }
    // Tested after the loop, so --listen may come before --web.
    if (listenGiven && !options.web) return error = "--listen is an option of --web", false;
    return true;
}

}  // namespace platform::entry
