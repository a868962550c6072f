// The review's words for the changes an Apply would write: each change
// worded as the page that makes it shows it, under that page.
#pragma once

#include <vector>

#include "review/pending_change.h"
#include "review/review_pages.h"

PageLines wordChanges(const std::vector<PendingChange>& changes);
