#include "pages/registry_error.h"

#include <string>

#include "pages/globals.h"
#include "platform/win32.h"

void showRegistryError() {
    // A hive this user may only read refuses the full access the loader asks
    // for: that is no damage, and the user is told so first.
    char hive[4096];
    if (RegIsHiveReadOnlyA(hive, sizeof hive)) {
        const std::string text =
            std::string("The configuration cannot be changed: you may read ") + hive + " but not write it.";
        MessageBoxA(HWNDMAIN, text.c_str(), "Registry Error", MB_ICONERROR);
    }
    MessageBoxA(HWNDMAIN, "Corrupted Registry - ReInstall Kelvad", "Registry Error", MB_ICONERROR);
}
