/*
 * Turns raw registry data into text for one line. shownValue() masks secrets before anything looks
 * at the data, then shownData() chooses by type: text, number or byte count. joinNames() is
 * separate and only builds lists of names.
 */
#include "review/shown_data.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "review/text_case.h"

namespace {

// The cast to unsigned matters: bytes from 0x80 up, as in UTF-8 text, pass unchanged instead of
// counting as negative and being escaped. A tab becomes \x09.
std::string escaped(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    return out;
}

std::string_view withoutNuls(std::string_view data) {
    while (!data.empty() && data.back() == '\0') data.remove_suffix(1);
    return data;
}

// The NULs go first, so a flag stored as "1" with its terminator still reads on. A flag with other
// text shows that text.
std::string textData(std::string_view data, bool flag) {
    std::string_view text = withoutNuls(data);
    if (flag && text == "1") return "on";
    if (flag && text == "0") return "off";
    return text.empty() ? "(empty)" : escaped(text);
}

}  // namespace

bool secretValue(std::string_view name) { return sameText(name, "Password"); }

std::string shownData(DWORD type, std::string_view data, bool flag) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) return textData(data, flag);
    // A DWORD of any other size falls through to the byte count, so three bytes show as "(3
    // bytes)". memcpy reads the number without needing aligned data.
    if (type == REG_DWORD && data.size() == 4) {
        uint32_t n;
        std::memcpy(&n, data.data(), 4);
        return std::to_string(n);
    }
    return "(" + std::to_string(data.size()) + (data.size() == 1 ? " byte)" : " bytes)");
}

std::string shownValue(std::string_view name, DWORD type, std::string_view data, bool flag) {
    return secretValue(name) ? kMasked : shownData(type, data, flag);
}

// Seven names with `most` 5 give shown 5 and more 2: "a, b, c, d, e and 2 more". The last comma
// turns into "and" only when nothing is left over.
std::string joinNames(const std::vector<std::string>& names, size_t most) {
    const size_t shown = names.size() > most ? most : names.size();
    const size_t more = names.size() - shown;
    std::string out;
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) out += (i + 1 == shown && more == 0) ? " and " : ", ";
        out += names[i];
    }
    if (more) out += " and " + std::to_string(more) + " more";
    return out;
}
