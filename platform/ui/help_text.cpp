#include "platform/ui/help_text.h"

#include <algorithm>

#include "platform/ui/text.h"

namespace platform::ui {

namespace {

constexpr int kTabStop = 8;
constexpr int kLabelColumns = 40;  // the longest label of a field description

std::string_view trimmed(std::string_view s) {
    size_t from = s.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

size_t leadingSpaces(std::string_view s) {
    size_t n = s.find_first_not_of(' ');
    return n == std::string_view::npos ? s.size() : n;
}

// A line as it is laid out: tabs expanded, the carriage return of a CRLF
// file and trailing blanks dropped.
std::string cleaned(std::string_view in) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < in.size();) {
        if (in[i] == '\t') {
            int n = kTabStop - column % kTabStop;
            out.append(static_cast<size_t>(n), ' ');
            column += n;
            ++i;
            continue;
        }
        size_t next = nextChar(in, i);
        std::string_view c = in.substr(i, next - i);
        out += c;
        column += columns(c);
        i = next;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
    return out;
}

// A line of only '=' or only '-': a heading's underline.
bool isRule(std::string_view s) {
    return !s.empty() && (s[0] == '=' || s[0] == '-') && s.find_first_not_of(s[0]) == std::string_view::npos;
}

// The bytes of the list marker at `at` with the spaces after it ("- ",
// "12. "), or 0 when none stands there.
size_t markerAt(std::string_view s, size_t at) {
    size_t i = at;
    if (i < s.size() && (s[i] == '-' || s[i] == '*')) {
        ++i;
    } else {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // At most three digits: "2024. " begins a sentence, not a list.
        if (i == at || i - at > 3 || i >= s.size() || (s[i] != '.' && s[i] != ')')) return 0;
        ++i;
    }
    if (i >= s.size() || s[i] != ' ') return 0;
    return leadingSpaces(s.substr(i)) + i - at;
}

bool startsField(std::string_view s) {
    if (s.empty() || s[0] < 'A' || s[0] > 'Z') return false;
    for (size_t colon = s.find(':'); colon != std::string_view::npos; colon = s.find(':', colon + 1)) {
        if (columns(s.substr(0, colon)) > kLabelColumns) return false;
        if (colon + 1 == s.size() || s[colon + 1] == ' ') return true;
    }
    return false;
}

// Breaks `line` into lines of at most `width` columns at its spaces, each
// after the first indented by `hang` columns. A word longer than a line is
// broken inside, from where it starts; every line takes at least one
// character.
void wrap(std::string line, size_t hang, int width, std::vector<std::string>& out) {
    hang = std::min(hang, static_cast<size_t>(width / 2));
    // Only spaces after the indent are places to break: breaking inside it
    // would leave a blank line.
    size_t textFrom = leadingSpaces(line);
    while (columns(line) > width) {
        size_t fit = 0, at = std::string::npos, lastSpace = std::string::npos;
        int used = 0;
        for (size_t i = 0; i < line.size();) {
            size_t next = nextChar(line, i);
            used += columns(std::string_view(line).substr(i, next - i));
            if (used > width) {
                at = line[i] == ' ' && i > textFrom ? i : lastSpace;
                break;
            }
            if (line[i] == ' ' && i > textFrom) lastSpace = i;
            fit = i = next;
        }
        // A word too long for a line of its own starts on this one.
        if (at != std::string::npos) {
            std::string_view word = std::string_view(line).substr(at + 1);
            word = word.substr(0, word.find(' '));
            if (static_cast<int>(hang) + columns(word) > width) at = std::string::npos;
        }
        if (at == std::string::npos) at = fit;
        if (at <= textFrom) at = nextChar(line, textFrom);
        std::string_view head(line.data(), at);
        out.emplace_back(head.substr(0, head.find_last_not_of(' ') + 1));
        std::string_view rest = std::string_view(line).substr(at);
        rest.remove_prefix(leadingSpaces(rest));
        if (rest.empty()) return;
        line = std::string(hang, ' ') + std::string(rest);
        textFrom = hang;
    }
    out.push_back(std::move(line));
}

}  // namespace

HelpText flowHelp(const std::vector<std::string>& source, int width) {
    width = std::max(width, 1);
    std::vector<std::string> in;
    for (size_t i = 0; i < source.size(); ++i) {
        std::string_view s = source[i];
        if (i == 0 && s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);  // a byte order mark
        if (s.starts_with('#')) continue;
        in.push_back(cleaned(s));
    }

    HelpText out;
    std::string paragraph;  // the lines joined so far
    bool open = false;
    size_t hang = 0;  // a list item's indent to its text
    auto flush = [&] {
        if (open) wrap(std::move(paragraph), hang, width, out.lines);
        paragraph.clear();
        open = false;
        hang = 0;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        const std::string& s = in[i];
        if (s.empty()) {
            flush();
            out.lines.emplace_back();
            continue;
        }
        if (i + 1 < in.size() && isRule(in[i + 1])) {
            flush();
            const size_t first = out.lines.size();
            wrap(s, 0, width, out.lines);
            int wide = 0;
            for (size_t k = first; k < out.lines.size(); ++k) wide = std::max(wide, columns(out.lines[k]));
            out.lines.emplace_back(static_cast<size_t>(wide), in[i + 1][0]);
            out.sections.push_back({std::string(trimmed(s)), static_cast<int>(first)});
            ++i;
            continue;
        }
        const size_t lead = leadingSpaces(s), marker = markerAt(s, lead);
        if (open && hang > 0 && lead == hang && marker == 0) {
            paragraph += ' ';
            paragraph += std::string_view(s).substr(lead);
        } else if (lead > 0) {
            flush();
            wrap(s, lead + marker, width, out.lines);
        } else if (isRule(s)) {
            flush();  // an underline with nothing above it
            out.lines.push_back(s.substr(0, static_cast<size_t>(width)));
        } else if (!open || marker > 0 || startsField(s)) {
            flush();
            paragraph = s;
            hang = marker;
            open = true;
        } else {
            paragraph += ' ';
            paragraph += s;
        }
    }
    flush();
    return out;
}

int sectionLine(const HelpText& text, std::string_view page) {
    page = trimmed(page);
    if (page.empty()) return -1;
    for (const HelpSection& s : text.sections) {
        std::string_view title = s.title;
        if (compareNoCase(title, page) == 0) return s.line;
        for (size_t from = 0; from <= title.size();) {
            size_t comma = std::min(title.find(',', from), title.size());
            if (compareNoCase(trimmed(title.substr(from, comma - from)), page) == 0) return s.line;
            from = comma + 1;
        }
    }
    return -1;
}

}  // namespace platform::ui
