// Small steps the settings pages share: each page's fields as one table that
// shows them, takes them back from the controls and saves them; and the
// single steps under it, moving a field to and from its control and writing
// a key of the server's tree for a save.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

#include "platform/win32.h"
#include "settings/kelvad_data.h"

// What a field holds: text, a number typed as text, or an on/off flag ("1" or
// "0") shown as a check box.
enum FIELDKIND { TEXTFIELD, NUMBERFIELD, FLAGFIELD };

// The id of a row whose value has no control of its own: it is saved from
// the field of another row.
constexpr int NOCONTROL = 0;

// One value of a settings page: its control, its field, where it is stored
// and how many bytes the loader reads of it.
struct PAGEFIELD {
    int id;            // the control on the page, or NOCONTROL
    char* field;       // in KELVADDATA
    int capacity;      // of the field, the NUL counted
    const char* key;   // below the root key
    const char* name;  // the value in the key
    DWORD limit;       // the loader's read limit
    FIELDKIND kind;
    char* readInto = nullptr;  // the field the loader reads it into, when not `field`
};

// A text reads one byte less than its field keeps, which so always ends in
// its NUL, and its edit takes as much: what the page saves, the loader reads
// back. A flag reads both of its bytes and keeps the first.
constexpr bool READSFIT(std::span<const PAGEFIELD> fields) {
    for (const PAGEFIELD& f : fields) {
        bool fits = f.kind == FLAGFIELD ? f.capacity == 2 && f.limit == 2 : f.limit + 1 == DWORD(f.capacity);
        if (!fits) return false;
    }
    return true;
}

// The page's fields in its controls, in the order of the table: texts by
// SHOWFIELD, flags by SHOWFLAG.
void SHOWPAGE(HWND page, std::span<const PAGEFIELD> fields);
// The page's controls back into its fields, by TAKEFIELD and TAKEFLAG.
void TAKEPAGE(HWND page, std::span<const PAGEFIELD> fields);
// Writes the fields in the order of the table, one SAVEKEY for each run of
// rows with the same key.
void SAVEPAGE(std::span<const PAGEFIELD> fields);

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
void SAVEKEY(const char* path, std::span<const SAVEDVALUE> values);
inline void SAVEKEY(const char* path, std::initializer_list<SAVEDVALUE> values) {
    SAVEKEY(path, std::span(values.begin(), values.size()));
}
// Tells the sheet that the page changed, enabling Apply.
void MARKCHANGED(HWND page);
