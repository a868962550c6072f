// The warnings about what an Apply would leave, under their pages: each
// setting as the pending changes would save it (else as loaded or last
// saved, KELVADDATA), each list as its store holds it now.
#pragma once

#include <vector>

#include "review/pending_change.h"
#include "review/review_pages.h"

PageLines savedWarnings(const std::vector<PendingChange>& changes);
