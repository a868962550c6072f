/*
 * Turns the KEY word into a path below HKEY_LOCAL_MACHINE or into an error text. One trailing
 * backslash goes first, then the first level is tried as a root, and what is left is checked for
 * empty levels. A path handed out with `ok` set is therefore "" or has no empty level.
 */
#include "tools/kelvad-reg/key_argument.h"

#include "tools/kelvad-reg/key_path.h"

namespace kelvad_reg {

namespace {

bool isOtherRoot(std::string_view first) {
    if (first.size() >= 5 && equalsAsciiNoCase(first.substr(0, 5), "HKEY_")) return true;
    for (std::string_view shortName : {"HKCU", "HKCR", "HKU", "HKCC"}) {
        if (equalsAsciiNoCase(first, shortName)) return true;
    }
    return false;
}

KeyArgument refuse(std::string error) {
    KeyArgument result;
    result.error = std::move(error);
    return result;
}

}  // namespace

KeyArgument parseKeyArgument(std::string_view word) {
    if (word.empty()) return refuse("empty key name");
    // The size test keeps a lone "\" whole, so that it is refused below as an empty level rather
    // than shrinking to "". Only one backslash goes: "A\\" keeps its second and is refused.
    if (word.size() > 1 && word.back() == '\\') word.remove_suffix(1);

    const std::size_t slash = word.find('\\');
    const std::string_view first = word.substr(0, slash);
    std::string_view path = word;
    if (isMachineRoot(first)) {
        path = slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
        if (slash != std::string_view::npos && path.empty())
            return refuse("empty key name in \"" + std::string(word) + "\"");
    } else if (isOtherRoot(first)) {
        return refuse("\"" + std::string(word) + "\": only keys of HKEY_LOCAL_MACHINE are kept in the hive");
    }
    if (hasEmptyLevel(path)) return refuse("empty key name in \"" + std::string(word) + "\"");

    KeyArgument result;
    result.ok = true;
    result.path = std::string(path);
    return result;
}

}  // namespace kelvad_reg
