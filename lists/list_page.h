// What the four list pages share: their sorted combo box of names, and the
// way a list that could not be read completely is shown.
#pragma once

#include <cstddef>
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
// The selection `sel` (-1: none) of a sorted list after an item went in at
// `at`, as an add to the list's own items moves it: for a list whose items
// are its owner's, told of the change with LB_SETSOURCE or CB_SETSOURCE.
LRESULT SELECTIONAFTERADD(LRESULT sel, size_t at);
// True, after saying so in a message box, when a list of `count` entries
// cannot take one more: the loader reads its count with at most `digits`
// digits, and a larger count would make the list unreadable.
bool LISTFULL(HWND page, long count, int digits, const char* what);
// Disables the page's `buttons` and says in `notice` that the `what` list
// could not be read completely and will not be saved.
void SHOWINCOMPLETE(HWND page, std::initializer_list<int> buttons, int notice, const char* what);
// Says in `notice` that `n` entries (`one` / `many`: "user" / "users") are
// stored beyond the count, so the server does not read them and a save of
// the list removes them. Nothing when `n` is 0.
void SHOWSURPLUS(HWND page, int notice, long n, const char* one, const char* many);

// A list's save step, as the sheet's pages run them.
using LISTSAVE = void (*)(HWND page);
// A page changed the list that `save` writes on behalf of another (a rename
// carried into it, a deleted user taken out of its groups). A list whose own
// page is shown is saved by that page; one whose page never showed would not
// be saved at all, so SAVEUPDATEDLISTS saves it with the page that changed it.
void LISTUPDATED(LISTSAVE save);
// The page of the list that `save` writes has been shown: it saves that list.
void LISTPAGESHOWN(LISTSAVE save);
// Runs the save of every list updated by another page whose own page has not
// been shown. Part of the save step of a page that updates other lists.
void SAVEUPDATEDLISTS(HWND page);
// The sheet starts: no list page shown, no list updated.
void RESETLISTPAGES();
