// The mark left when users or live groups were loaded, added, renamed or
// deleted. The user and group stores leave it as they load, below the
// principals (lists/principals.h), whose name index reads it to know when
// to make itself again.
#pragma once

#include <cstdint>

// Users or live groups were added, renamed or deleted.
void principalsChanged();
// How many times principalsChanged ran: an index made at one count is stale
// at any other.
uint64_t principalsVersion();
