#include "platform/ui/text.h"

#include <cwchar>

namespace platform::ui {

char32_t decodeAt(std::string_view s, size_t& i) {
    const text::Utf8Char c = text::decodeUtf8(s.substr(i), text::Utf8Rules::Loose);
    if (!c.valid()) return static_cast<unsigned char>(s[i++]);  // a stray byte stands for itself
    i += c.length;
    return c.cp;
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
    while (j > 0 && text::isContinuationByte(s[j]) && i - j < 4) --j;
    size_t k = j;
    decodeAt(s, k);
    return k == i ? j : i - 1;  // a broken sequence steps back one byte
}

size_t nextChar(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    decodeAt(s, i);
    return i;
}

}  // namespace platform::ui
