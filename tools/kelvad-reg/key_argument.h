// The KEY word of the command line.
#pragma once

#include <string>
#include <string_view>

namespace kelvad_reg {

struct KeyArgument {
    bool ok = false;
    std::string path;   // below HKEY_LOCAL_MACHINE, "" the root; when ok
    std::string error;  // why the word was refused; when !ok
};

// Reads a KEY word: "HKEY_LOCAL_MACHINE\A\B", "HKLM\A\B" (root in any ASCII
// case), the bare root, or "A\B" taken as below HKEY_LOCAL_MACHINE.
// One trailing backslash is dropped, so that a subkey line of `query`
// ("name\") can be pasted back. Refused: "", any other root (a first level
// that starts with HKEY_, or HKCU, HKCR, HKU, HKCC), and an empty level
// (a leading or doubled backslash).
KeyArgument parseKeyArgument(std::string_view word);

}  // namespace kelvad_reg
