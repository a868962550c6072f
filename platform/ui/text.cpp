#include "platform/ui/text.h"

#include <cstring>
#include <cwchar>

namespace platform::ui {

char32_t decodeAt(std::string_view s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 4;
    if (n == 0 || n == 4 || i + n >= s.size()) {
        ++i;
        return b;  // ASCII, or a stray byte standing for itself
    }
    char32_t c = b & (0x3F >> n);
    for (size_t k = 1; k <= n; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (t & 0x3F);
    }
    i += n + 1;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int columns(char32_t c) {
    if (c < 0x80) return 1;
    int w = ::wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

int columns(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) n += columns(decodeAt(s, i));
    return n;
}

std::string_view cutBytes(std::string_view s, size_t bytes) {
    if (s.size() <= bytes) return s;
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        size_t next = i;
        decodeAt(s, next);
        if (next > bytes) break;
        end = i = next;
    }
    return s.substr(0, end);
}

size_t previousChar(std::string_view s, size_t i) {
    if (i == 0) return 0;
    size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80 && i - j < 4) --j;
    size_t k = j;
    decodeAt(s, k);
    return k == i ? j : i - 1;  // a broken sequence steps back one byte
}

size_t nextChar(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    decodeAt(s, i);
    return i;
}

int compareNoCase(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    // Names in a list share long beginnings: bytes that are the same are
    // passed over eight at a time, and only where they differ is case folded.
    while (i < n) {
        while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
        while (i < n && a[i] == b[i]) ++i;
        if (i == n) break;
        int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (d) return d;
        ++i;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && compareNoCase(s.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace platform::ui
