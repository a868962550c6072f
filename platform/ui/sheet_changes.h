// Which pages of a property sheet said they changed (PSM_CHANGED) and have
// not said otherwise since (PSM_UNCHANGED), nor been saved: Apply is enabled
// while there are any, and closing the sheet asks before they are discarded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::ui {

class ChangedPages {
public:
    explicit ChangedPages(size_t pages = 0) : changed_(pages, false) {}

    void mark(size_t page, bool changed) {
        if (page < changed_.size()) changed_[page] = changed;
    }
    void clear() { changed_.assign(changed_.size(), false); }
    bool any() const;

    // "Discard the unsaved changes to Paths and Users?": the changed pages'
    // titles (one for each page, in sheet order) as a sentence joins them.
    std::string discardQuestion(const std::vector<std::string>& titles) const;

private:
    std::vector<bool> changed_;
};

// "A", "A and B", "A, B and C".
std::string joinedAsSentence(const std::vector<std::string>& words);

}  // namespace platform::ui
