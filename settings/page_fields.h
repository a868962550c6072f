// Small steps the settings pages share: moving a field to and from its
// control, and writing a key of the server's tree for a save.
#pragma once

#include <initializer_list>

#include "platform/win32.h"

// Limits edit `id` of `page` to the text a field of `capacity` bytes keeps
// (one less, for the NUL), then shows `text` in it: the field takes no more
// than its save keeps, so what it shows is what is saved.
void SHOWFIELD(HWND page, int id, const char* text, int capacity);
// Copies control `id` into `field` of `capacity` bytes (cut at the end).
void TAKEFIELD(HWND page, int id, char* field, int capacity);
// Ticks box `id` when the flag's number is not 0.
void SHOWFLAG(HWND page, int id, const char* flag);
// Writes the box's state into a flag field as "1" or "0".
void TAKEFLAG(HWND page, int id, char* flag);
// One value a save step writes: its name and its field.
struct SAVEDVALUE {
    const char* name;
    const char* field;
};
// Writes `values` into the key `path` below the root key, in order. A key
// that is missing is created (with any missing levels above it) when the
// user changed one of its fields (SETTINGCHANGED), and then gets all of
// them; one nobody changed stays missing. A key that cannot be opened or
// created gets none of them: they never go to another key.
void SAVEKEY(const char* path, std::initializer_list<SAVEDVALUE> values);
// Tells the sheet that the page changed, enabling Apply.
void MARKCHANGED(HWND page);
