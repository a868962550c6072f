/*
 * Tells whether some page is changed, and words the discard question by picking out the changed
 * pages' titles and joining them.
 */
#include "platform/ui/sheet_changes.h"

#include <algorithm>

namespace platform::ui {

bool ChangedPages::any() const { return std::find(changed_.begin(), changed_.end(), true) != changed_.end(); }

std::string ChangedPages::discardQuestion(const std::vector<std::string>& titles) const {
    std::vector<std::string> named;
    // Page and title share an index; a page without a title is left out.
    for (size_t i = 0; i < changed_.size() && i < titles.size(); ++i)
        if (changed_[i]) named.push_back(titles[i]);
    return "Discard the unsaved changes to " + joinedAsSentence(named) + "?";
}

std::string joinedAsSentence(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        // For three words: ", " before the second, " and " before the third.
        if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
        out += words[i];
    }
    return out;
}

}  // namespace platform::ui
