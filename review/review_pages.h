// The groups of the review, in the sheet's order of its pages, and one more
// for a change that lies outside the editor's tree.
#pragma once

#include <array>
#include <string>
#include <vector>

enum ReviewPage {
    kHttpPage,
    kCgiPage,
    kProcessesPage,
    kLoggingPage,
    kPathsPage,
    kUsersPage,
    kGroupsPage,
    kMimePage,
    kElsewhere,
    kReviewPages
};

// The page's title as its tab shows it; "Elsewhere" for the last group.
const char* pageTitle(int page);

// Lines of the review, each under its page.
using PageLines = std::array<std::vector<std::string>, kReviewPages>;
