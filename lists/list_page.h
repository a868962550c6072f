// What the four list pages share: their sorted combo box of names, and the
// way a list that could not be read completely is shown.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/win32.h"

// The text of the selected item of combo `list`; `at` is its position, or
// CB_ERR when nothing is selected (the text is then empty).
std::string selectedItem(HWND page, int list, LRESULT& at);
// True when `names`, a page's sorted list holding the name of every entry
// of its table (null: not known), lacks `name`: found out by halves, where
// a look at each of 100,000 entries takes milliseconds. When it does not
// lack it, only the table tells whose name it is.
bool notListed(HWND names, const char* name);
// The selection `sel` (-1: none) of a sorted list after an item went in at
// `at`, as an add to the list's own items moves it: for a list whose items
// are its owner's, told of the change with LB_SETSOURCE or CB_SETSOURCE.
LRESULT selectionAfterAdd(LRESULT sel, size_t at);
// True, after saying so in a message box, when a list of `count` entries
// cannot take one more: the loader reads its count with at most `digits`
// digits, and a larger count would make the list unreadable.
bool listFull(HWND page, long count, int digits, const char* what);
// Disables the page's `buttons` and says in `notice` that the `what` list
// could not be read completely and will not be saved.
void showIncomplete(HWND page, std::initializer_list<int> buttons, int notice, const char* what);
// Says in `notice` that `n` entries (`one` / `many`: "user" / "users") are
// stored beyond the count, so the server does not read them and a save of
// the list removes them. Nothing when `n` is 0.
void showSurplus(HWND page, int notice, long n, const char* one, const char* many);
