/*
 * Steps through UTF-8 text a character at a time and measures it in screen columns, for cutting to
 * a byte capacity, moving by character and wrapping. The forward steps go through decodeAt, which
 * takes a byte that starts no valid sequence as one character and moves on.
 */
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
    // wcwidth goes by the LC_CTYPE locale, which the window manager sets; its -1 for an
    // unprintable character counts as one column.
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
        // With "aé" (3 bytes) and a limit of 2, é would end at byte 3, so only "a" is kept.
        if (next > bytes) break;
        end = i = next;
    }
    return s.substr(0, end);
}

size_t previousChar(std::string_view s, size_t i) {
    if (i == 0) return 0;
    // Goes back at most four bytes, the longest UTF-8 sequence, then decodes forward to check that
    // the character ends exactly at `i`.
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

std::vector<std::string> wrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives text that is empty or ends in a line break its last, empty line: "a\n" becomes
    // "a" and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            // A second space in a row gives an empty word, which keeps that space in a line
            // already begun.
            std::string next = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && columns(next) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = next;
            }
            // A word longer than a line is cut into pieces.
            while (columns(line) > width) {
                std::string piece;
                size_t k = 0;
                while (k < line.size()) {
                    size_t e = nextChar(line, k);
                    if (columns(piece) + columns(std::string_view(line).substr(k, e - k)) > width) break;
                    piece += line.substr(k, e - k);
                    k = e;
                }
                lines.push_back(piece);
                line = line.substr(k);
            }
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace platform::ui
