// One driver for the four list pages and what their editors share. A list
// page shows its store's names in a sorted simple combo box, with New, Edit
// and Delete through the list's editor, and a notice when the list could not
// be read completely or holds more entries than counted. Each page is
// described by one table (LISTPAGE) and run by LISTPAGEPROC; each editor
// keeps its own fields and asks NAMEREFUSED whether a name may be saved.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/win32.h"
#include "lists/list_store.h"
#include "lists/list_page.h"

// The controls of a list page.
struct LISTCONTROLS {
    int list, add, edit, remove, notice;
};

// What a list page calls its entries.
struct LISTWORDS {
    const char* what;  // in "The user list could not be read completely"
    const char* one;   // "user", "users": the entries stored beyond the count,
    const char* many;  // and the many in "the server reads at most 999999 users"
};

struct LISTPAGE {
    LISTSTORE& (*store)();
    LISTSAVE fetch;      // the list's save step: FETCHUSERDATA
    LONG* done;          // the page's flag: SHT6
    const char* editor;  // the editor's template
    DLGPROC editorProc;  // given the page's list as lParam
    LISTCONTROLS id;
    LISTWORDS words;
    // Asked before entry `name` is deleted: IDCANCEL keeps it, and the answer
    // goes to `deleted` after it went (null: nothing asked, IDNO).
    int (*askDelete)(HWND page, const char* name) = nullptr;
    void (*deleted)(const char* name, int answer) = nullptr;
    // The selection moved to record `i` (also INDEX): the page shows it.
    void (*selected)(HWND page, size_t i) = nullptr;
};

// The dialog procedure of the page `list` describes.
INT_PTR LISTPAGEPROC(const LISTPAGE& list, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The sheet's callback of a list page: it creates the page.
UINT LISTPAGECALLBACK(UINT message);

// The rules an editor holds a name to, and the texts it refuses one with.
// Those of the format are told as "Incorrect Format", the others as taken.
struct NAMECHECK {
    const char* backslash;         // "Names cannot contain a backslash (\\)."
    const char* duplicate;         // "A user of this name already exists."
    const char* duplicateCaption;  // "Duplicate Name"
    // What a name must begin with ("/"), and what no entry may be named.
    const char* lead = nullptr;
    const char* leadText = nullptr;
    const char* reserved = nullptr;
    const char* reservedText = nullptr;
    // The list whose names this one shares (users and groups: a mapping
    // naming one could not tell it from the other), and the text then.
    LISTSTORE& (*rival)() = nullptr;
    const char* rivalText = nullptr;
};

// True, after saying why in a message box owned by `editor`, when `name`
// may not be saved as the name of the entry the editor holds (INDEX when
// BEDIT). In this order: it does not begin with the lead or is the reserved
// name; it holds a backslash (the registry's separator of keys); another
// entry of `store` has it, letter case ignored; the rival list has it,
// unless the entry keeps its stored name (such a pair, as stored, may still
// be edited). `names` is the page's sorted list, asked first (null: the
// table only).
bool NAMEREFUSED(HWND editor, const LISTSTORE& store, HWND names, const char* name, const NAMECHECK& check);
// An edit of an editor and the size of the field it is saved into, the NUL counted.
struct EDITLIMIT {
    int id;
    int capacity;
};
// The editor opens, given `lParam` (the page's list of names, which it
// returns): each edit takes no more than its field keeps, so what it shows
// is what is saved.
HWND OPENEDITOR(HWND editor, LPARAM lParam, std::initializer_list<EDITLIMIT> edits);
// A new record after the last, counted; INDEX is its position.
void NEWRECORD(LISTSTORE& store);
// Closes the editor; `wrote` tells the page whether it changed the entry.
void CLOSEEDITOR(HWND editor, bool wrote);
// OK runs `accept`; Cancel closes the editor as unchanged. True when the
// command was one of them.
bool EDITORBUTTON(HWND editor, WPARAM wParam, void (*accept)(HWND editor));
