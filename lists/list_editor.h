// What the four list editors share: the rules a name is held to, the limits
// of their edits, and how they open, make a record and close.
#pragma once

#include <initializer_list>
#include <optional>

#include "lists/list_store.h"
#include "lists/roster.h"
#include "platform/win32.h"

// The rules an editor holds a name to, and the texts it refuses one with.
// Those of the format are told as "Incorrect Format", the others as taken.
struct NameCheck {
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
    std::optional<ListKind> rival = std::nullopt;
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
bool nameRefused(HWND editor, const ListStore& store, HWND names, const char* name, const NameCheck& check);
// An edit of an editor and the size of the field it is saved into, the NUL counted.
struct EditLimit {
    int id;
    int capacity;
};
// The editor opens, given `lParam` (the page's list of names, which it
// returns): each edit takes no more than its field keeps, so what it shows
// is what is saved.
HWND openEditor(HWND editor, LPARAM lParam, std::initializer_list<EditLimit> edits);
// The editor opens with the focus and caret in `field`, whatever control the
// template puts first: what is typed goes there. Returns FALSE, the answer
// of WM_INITDIALOG when the procedure set the focus itself.
INT_PTR readyToType(HWND editor, int field);
// A new record after the last, counted; INDEX is its position.
void newRecord(ListStore& store);
// Closes the editor; `wrote` tells the page whether it changed the entry.
void closeEditor(HWND editor, bool wrote);
// OK runs `accept`; Cancel closes the editor as unchanged. True when the
// command was one of them.
bool editorButton(HWND editor, WPARAM wParam, void (*accept)(HWND editor));
