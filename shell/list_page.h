// What the four list pages share: their sorted combo box of names, and the
// way a list that could not be read completely is shown.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/win32.h"

// The text of the selected item of combo `list`; `at` is its position, or
// CB_ERR when nothing is selected (the text is then empty).
std::string SELECTEDITEM(HWND page, int list, LRESULT& at);
// Whether two names are the same to the lists: equal with the ASCII letters
// case ignored, as the registry's keys and the sorted lists compare them.
bool SAMENAME(const char* a, const char* b);
// True when `names`, a page's sorted list holding the name of every entry
// of its table (null: not known), lacks `name`: found out by halves, where
// a look at each of 100,000 entries takes milliseconds. When it does not
// lack it, only the table tells whose name it is.
bool NOTLISTED(HWND names, const char* name);
// Adds `text` to combo `list` at its sorted place.
void ADDITEM(HWND page, int list, const char* text);
// True, after saying so in a message box, when a list of `count` entries
// cannot take one more: the loader reads its count with at most `digits`
// digits, and a larger count would make the list unreadable.
bool LISTFULL(HWND page, long count, int digits, const char* what);
// Disables the page's `buttons` and says in `notice` that the `what` list
// could not be read completely and will not be saved.
void SHOWINCOMPLETE(HWND page, std::initializer_list<int> buttons, int notice, const char* what);
