// The review as the dialog lists it: each page with something to say, in
// the sheet's order, its title on a line of its own, then its changes, then
// its warnings, indented under it.
#pragma once

#include <string>
#include <vector>

#include "review/review_pages.h"

// "No changes." comes first when no page has a change; the warnings follow
// it all the same.
std::vector<std::string> reviewText(const PageLines& changes, const PageLines& warnings);
