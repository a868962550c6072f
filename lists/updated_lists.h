// The lists that one page changes on behalf of another, and which of them
// the sheet must still save.
#pragma once

#include "platform/win32.h"

class ListStore;

// A page changed `list` on behalf of another (a rename carried into it, a
// deleted user taken out of its groups). A list whose own page is shown is
// saved by that page; one whose page never showed would not be saved at
// all, so saveUpdatedLists saves it with the page that changed it.
void listUpdated(ListStore& list);
// The page of `list` has been shown: it saves that list.
void listPageShown(ListStore& list);
// Runs the save of every list updated by another page whose own page has not
// been shown. Part of the save step of a page that updates other lists.
void saveUpdatedLists(HWND page);
// The sheet starts: no list page shown, no list updated.
void resetListPages();
