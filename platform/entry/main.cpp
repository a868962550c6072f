// The program's main(): a front end for the windows (the terminal, or with
// --web the browser), then the application's WinMain, as the desktop
// platform would start it.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/entry/start_options.h"
#include "platform/entry/web_start.h"
#include "platform/terminal/terminal.h"
#include "platform/win32.h"

namespace {

int runApplication() {
    char commandLine[] = "";
    // One module: its instance handle only has to be distinct from null.
    return WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, commandLine, SW_SHOWNORMAL);
}

int runOnTerminal(const char* name) {
    std::string error;
    auto terminal = platform::terminal::openTerminal(error);
    if (!terminal) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    platform::ui::setFrontEnd(terminal.get());
    const int code = runApplication();
    platform::ui::setFrontEnd(nullptr);
    terminal.reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    const char* name = slash ? slash + 1 : argc > 0 ? argv[0] : "kelvad";
    platform::entry::StartOptions options;
    std::string error;
    if (!platform::entry::parseStartOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 2;
    }
    if (options.web) return platform::entry::runOnWeb(name, options.listen, runApplication);
    return runOnTerminal(name);
}
