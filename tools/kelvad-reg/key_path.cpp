/*
 * Compares, tests and splits key names as plain bytes. Both spellings of the machine root go
 * through the one ASCII comparison, so the result does not hang on the locale.
 */
#include "tools/kelvad-reg/key_path.h"

namespace kelvad_reg {

bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool isMachineRoot(std::string_view name) {
    return equalsAsciiNoCase(name, kMachineRoot) || equalsAsciiNoCase(name, "HKLM");
}

std::string fullKeyName(std::string_view path) {
    std::string name(kMachineRoot);
    if (!path.empty()) {
        name += '\\';
        name += path;
    }
    return name;
}

bool hasEmptyLevel(std::string_view path) {
    // Must come first: front() and back() of an empty view are undefined.
    if (path.empty()) return false;
    return path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string_view::npos;
}

// Both parts are views into the bytes `path` views, so they hold only as long as those bytes do.
std::pair<std::string_view, std::string_view> splitLastLevel(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return {std::string_view(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace kelvad_reg
