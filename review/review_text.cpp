/*
 * Joins changes and warnings into one list of lines, page by page. Both arrays are indexed by
 * ReviewPage, so one index picks the title, the changes and the warnings that belong together.
 */
#include "review/review_text.h"

namespace {

constexpr const char* kIndent = "  ";

bool anyChanges(const PageLines& changes) {
    for (const auto& lines : changes)
        if (!lines.empty()) return true;
    return false;
}

void indented(const std::vector<std::string>& lines, std::vector<std::string>& out) {
    for (const std::string& line : lines) out.push_back(kIndent + line);
}

}  // namespace

std::vector<std::string> reviewText(const PageLines& changes, const PageLines& warnings) {
    std::vector<std::string> out;
    if (!anyChanges(changes)) out.push_back("No changes.");
    for (size_t page = 0; page < changes.size(); ++page) {
        // A page with warnings alone still gets its title, even below "No changes."
        if (changes[page].empty() && warnings[page].empty()) continue;
        out.push_back(pageTitle(static_cast<int>(page)));
        indented(changes[page], out);
        indented(warnings[page], out);
    }
    return out;
}
