// A round of the hive's journal on one line, as `kelvad-reg history` lists
// it: "12  2027-01-03 04:05:06  alice  kelvad-reg import a.reg  HTTPd\Port
// 80 → 8080", then "undo of 11", "undone" or "cut" where they hold.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

// The time in this machine's zone.
std::string roundLine(const REGROUNDA& round);

// The newest 100 rounds of the editor's tree, newest first; "No rounds
// recorded." for none, and a line saying so when the journal cannot be read.
std::vector<std::string> historyLines();

// The rounds after round `base`, newest first, as the history lists them
// (the newest 100 at most); none when the journal cannot be read.
std::vector<std::string> roundLinesSince(int64_t base);
