#include "tools/kelvad-reg/value_format.h"

#include <cstdio>

#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

namespace {

void appendHexList(std::string& out, std::string_view prefix, std::string_view bytes, std::size_t column) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    column += prefix.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool last = i + 1 == bytes.size();
        // A byte that is not the last needs room for its comma and for the
        // backslash, should the line end after it.
        const std::size_t room = last ? 2 : 4;
        // The first byte is never moved to a new line, so a long name can push it past kLineWidth.
        // Later lines start at column 2, after their indent.
        if (i > 0 && column + room > kLineWidth) {
            out += "\\\n  ";
            column = 2;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
        column += 2;
        if (!last) {
            out += ',';
            ++column;
        }
    }
}

// A NUL, a line break or a stray byte rules out the quoted form. The explicit length 3 is needed
// because the literal starts with a NUL, which would otherwise end it.
bool isPlainText(std::string_view text) {
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos && isValidUtf8(text);
}

}  // namespace

bool holdsLineBreak(std::string_view name) { return name.find_first_of("\r\n") != std::string_view::npos; }

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            if (c == '\\' || c == '"') out += '\\';
            out += c;
        }
    }
    out += '"';
    return out;
}

void appendValueData(std::string& out, DWORD type, std::string_view data, std::size_t column) {
    switch (type) {
        case REG_SZ:
            if (isPlainText(data)) {
                out += quoted(data);
                return;
            }
            [[fallthrough]];
        case REG_EXPAND_SZ:
        case REG_MULTI_SZ: {
            const std::string prefix = "hex(" + std::to_string(type) + "):";
            appendHexList(out, prefix, toUtf16leBytes(utf8ToUtf16(data)), column);
            return;
        }
        case REG_DWORD:
            if (data.size() == 4) {
                const auto byte = [&](std::size_t i) {
                    return static_cast<DWORD>(static_cast<unsigned char>(data[i]));
                };
                char text[16];
                std::snprintf(text, sizeof text, "dword:%08x",
                              static_cast<unsigned>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24));
                out += text;
                return;
            }
            break;
        case REG_BINARY: appendHexList(out, "hex:", data, column); return;
    }
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(type));
    appendHexList(out, prefix, data, column);
}

std::string formatValueLine(std::string_view name, DWORD type, std::string_view data) {
    // The default value's @ is unquoted, which keeps it apart from a value named "@".
    std::string line = name.empty() ? std::string("@") : quoted(name);
    line += '=';
    appendValueData(line, type, data, line.size());
    line += '\n';
    return line;
}

}  // namespace kelvad_reg
