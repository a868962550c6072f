#include "review/wrapped_lines.h"

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte at which `width` characters of `text` from `from` end.
size_t bytesFor(const std::string& text, size_t from, size_t width) {
    size_t at = from;
    for (size_t n = 0; at < text.size() && n < width; ++n) {
        ++at;
        while (at < text.size() && continuation(text[at])) ++at;
    }
    return at;
}

// Where a piece from `from` ends: at the last space that lets it fit, or
// where the width runs out when the word is longer.
size_t pieceEnd(const std::string& text, size_t from, size_t width) {
    size_t end = bytesFor(text, from, width);
    if (end >= text.size() || text[end] == ' ') return end;
    size_t space = text.rfind(' ', end);
    return space != std::string::npos && space > from ? space : end;
}

void wrap(const std::string& line, size_t width, std::vector<std::string>& out) {
    const size_t indent = line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ');
    const std::string under(indent + 4, ' ');
    size_t end = pieceEnd(line, 0, width);
    out.push_back(line.substr(0, end));
    while (end < line.size()) {
        size_t from = line.find_first_not_of(' ', end);
        if (from == std::string::npos) break;
        end = pieceEnd(line, from, width > under.size() ? width - under.size() : 1);
        out.push_back(under + line.substr(from, end - from));
    }
}

}  // namespace

std::vector<std::string> wrapLines(const std::vector<std::string>& lines, size_t width) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) wrap(line, width, out);
    return out;
}
