#include "tools/kelvad-reg/diagnostics.h"

#include <cstdio>
#include <iostream>

#include "platform/registry/registry.h"

namespace kelvad_reg {

int fail(std::string_view message) {
    std::cout.flush();
    std::cerr << "kelvad-reg: " << message << '\n';
    return 1;
}

std::string registryError(std::string_view subject, LONG code) {
    std::string text(subject);
    text += ": ";
    text += platform::registry::errorText(code);
    return text;
}

std::string valueLabel(std::string_view name) {
    return name.empty() ? std::string("default value") : "value \"" + printable(name) + "\"";
}

std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace kelvad_reg
