#include "tools/kelvad-reg/diagnostics.h"

#include <iostream>

#include "platform/registry/registry.h"
#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

int fail(std::string_view message) {
    std::cout.flush();
    // Every message may carry a file name or file text: none of it may act
    // on the terminal. (Text made printable already comes through as it is.)
    std::cerr << "kelvad-reg: " << printable(message) << '\n';
    return 1;
}

std::string registryError(std::string_view subject, LONG code) {
    // A hive this user may not read is told in so many words: it is no
    // fault of the key asked for, and no damage.
    if (code == ERROR_CANT_ACCESS_FILE) return "you may not read " + platform::registry::hivePath();
    // What is wrong with the hive file itself is said of the file, by its path.
    std::string text(subject);
    switch (code) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_FORMAT:
        case ERROR_DIRECTORY:
        case ERROR_CANT_RESOLVE_FILENAME: text = platform::registry::hivePath(); break;
        default: break;
    }
    text += ": ";
    text += platform::registry::errorText(code);
    return text;
}

std::string valueLabel(std::string_view name) {
    return name.empty() ? std::string("default value") : "value \"" + printable(name) + "\"";
}

std::string printable(std::string_view text) { return visibleControls(text); }

}  // namespace kelvad_reg
