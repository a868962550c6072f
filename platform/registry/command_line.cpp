/*
 * Joins words into one line with spaces between, single-quoting those that are empty or hold
 * blanks or quotes.
 */
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace platform::registry {

namespace {

bool needsQuotes(std::string_view word) {
    return word.empty() || word.find_first_of(" \t\r\n'\"") != std::string_view::npos;
}

std::string singleQuoted(std::string_view word) {
    std::string out = "'";
    // A quote ends the quoted run, stands escaped, then reopens it: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string commandLine(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        // Even an empty word adds '', so `out` is empty only before the first.
        if (!out.empty()) out += ' ';
        out += needsQuotes(word) ? singleQuoted(word) : std::string(word);
    }
    return out;
}

}  // namespace platform::registry
