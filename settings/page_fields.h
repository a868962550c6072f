// Small steps the settings pages share: moving a field to and from its
// control, and opening a key of the server's tree for a save.
#pragma once

#include <initializer_list>

#include "platform/win32.h"

// Shows `text` in control `id` of `page`.
void SHOWFIELD(HWND page, int id, const char* text);
// Copies control `id` into `field` of `capacity` bytes (cut at the end).
void TAKEFIELD(HWND page, int id, char* field, int capacity);
// Ticks box `id` when the flag's number is not 0.
void SHOWFLAG(HWND page, int id, const char* flag);
// Writes the box's state into a flag field as "1" or "0".
void TAKEFLAG(HWND page, int id, char* flag);
// Opens `path` below the root key with full access; null when it cannot be
// opened (the values of that key are then not written: never to another key).
HKEY OPENSETTINGSKEY(const char* path);
// One value a save step writes: its name and its field.
struct SAVEDVALUE {
    const char* name;
    const char* field;
};
// Writes `values` into the key `path` below the root key, in order; a key
// that cannot be opened gets none of them (and is never created).
void SAVEKEY(const char* path, std::initializer_list<SAVEDVALUE> values);
// Tells the sheet that the page changed, enabling Apply.
void MARKCHANGED(HWND page);
