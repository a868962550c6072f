/*
 * Chooses the printed form of a value by its type. Cases that can show the data return their own
 * text; whatever leaves the switch gets the export form.
 */
#include "tools/kelvad-reg/query_format.h"

#include "tools/kelvad-reg/text_codec.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

std::string formatQueryValue(DWORD type, std::string_view data, bool forTerminal) {
    auto text = [&](std::string_view s) { return forTerminal ? visibleControls(s) : std::string(s); };
    std::string out;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            out = text(data.substr(0, data.find('\0')));
            out += '\n';
            return out;
        case REG_MULTI_SZ: {
            // At most two NULs go: "a\0b\0\0" becomes "a\0b" and prints two lines. A third would
            // stay and print as an empty line.
            for (int i = 0; i < 2 && !data.empty() && data.back() == '\0'; ++i) data.remove_suffix(1);
            if (data.empty()) return out;
            for (std::size_t start = 0; start <= data.size();) {
                std::size_t end = data.find('\0', start);
                if (end == std::string_view::npos) end = data.size();
                out += text(data.substr(start, end - start));
                out += '\n';
                start = end + 1;
            }
            return out;
        }
        case REG_DWORD:
            if (data.size() == 4) {
                DWORD n = 0;
                // The bytes are little-endian, so the last is taken first: 10 27 00 00 gives
                // 0x2710, printed as 10000.
                for (std::size_t i = 4; i-- > 0;) n = (n << 8) | static_cast<unsigned char>(data[i]);
                return std::to_string(n) + '\n';
            }
            break;
    }
    appendValueData(out, type, data, 0);
    out += '\n';
    return out;
}

}  // namespace kelvad_reg
