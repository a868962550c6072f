// The modal "Pending Changes" dialog: the review's lines in a list that
// scrolls, Close (or Esc) to go back; History (or F5 in the list) opens the
// hive's saved rounds, from which Esc comes back.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

void showReviewLines(HWND owner, const std::vector<std::string>& lines);
// The history of saved rounds, owned by `owner`.
void showHistory(HWND owner);
