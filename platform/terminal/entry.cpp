// The program's main(): a terminal for the windows, then the application's
// WinMain, as the desktop platform would start it.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal/terminal.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
    const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    const char* name = slash ? slash + 1 : argc > 0 ? argv[0] : "kelvad";
    std::string error;
    auto terminal = platform::terminal::openTerminal(error);
    if (!terminal) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return 1;
    }
    platform::ui::setFrontEnd(terminal.get());
    char commandLine[] = "";
    // One module: its instance handle only has to be distinct from null.
    int code =
        WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, commandLine, SW_SHOWNORMAL);
    platform::ui::setFrontEnd(nullptr);
    terminal.reset();
    return code;
}
