/*
 * Gives a page's title from a table in the order of ReviewPage; a number out of range gives "".
 */
#include "review/review_pages.h"

const char* pageTitle(int page) {
    static const char* const kTitles[kReviewPages] = {"HTTP",  "CGI",    "Processes", "Logging",  "Paths",
                                                      "Users", "Groups", "MIME",      "Elsewhere"};
    return page >= 0 && page < kReviewPages ? kTitles[page] : "";
}
