// The review of pending changes the sheet's user asks for (Ctrl+R, F2):
// what an Apply would write now, worded as the pages show it, with the
// warnings about what would be saved, in the "Pending Changes" dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "review/pending_change.h"

// Asks `sheet` for the changes (PSM_QUERYCHANGES), which writes nothing,
// and shows them over it.
void showPendingChanges(HWND sheet);

// The dialog's lines for `changes`; for a query that failed, the line that
// says so.
std::vector<std::string> pendingLines(const std::vector<PendingChange>& changes, bool queried);

// The section on what other programs committed since the pages' tree was
// read (`rounds`, newest first; `saved`: this program saved since it
// opened the sheet), to follow the pending changes; none without rounds.
std::vector<std::string> othersLines(const std::vector<std::string>& rounds, bool saved);
