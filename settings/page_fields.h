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
enum class FieldKind { text, number, flag };

// The id of a row whose value has no control of its own: it is saved from
// the field of another row.
constexpr int kNoControl = 0;

// One value of a settings page: its control, its field, where it is stored
// and how many bytes the loader reads of it.
struct PageField {
    int id;            // the control on the page, or kNoControl
    char* field;       // in KELVADDATA
    int capacity;      // of the field, the NUL counted
    const char* key;   // below the root key
    const char* name;  // the value in the key
    DWORD limit;       // the loader's read limit
    FieldKind kind;
    char* readInto = nullptr;  // the field the loader reads it into, when not `field`
};

// A text reads one byte less than its field keeps, which so always ends in
// its NUL, and its edit takes as much: what the page saves, the loader reads
// back. A flag reads both of its bytes and keeps the first.
constexpr bool readsFit(std::span<const PageField> fields) {
    for (const PageField& f : fields) {
        bool fits = f.kind == FieldKind::flag ? f.capacity == 2 && f.limit == 2 : f.limit + 1 == DWORD(f.capacity);
        if (!fits) return false;
    }
    return true;
}

// The page's fields in its controls, in the order of the table: texts by
// showField, flags by showFlag.
void showPage(HWND page, std::span<const PageField> fields);
// The page's controls back into its fields, by takeField and takeFlag.
void takePage(HWND page, std::span<const PageField> fields);
// Saves the fields into the round's batch, one mergeKey for each run of
// rows with the same key; `templateId` is the page's, whose labels word a
// conflict.
void savePage(int templateId, std::span<const PageField> fields);

// Limits edit `id` of `page` to the text a field of `capacity` bytes keeps
// (one less, for the NUL), then shows `text` in it: the field takes no more
// than its save keeps, so what it shows is what is saved.
void showField(HWND page, int id, const char* text, int capacity);
// Copies control `id` into `field` of `capacity` bytes (cut at the end).
void takeField(HWND page, int id, char* field, int capacity);
// Ticks box `id` when the flag's number is not 0, clears it otherwise.
void showFlag(HWND page, int id, const char* flag);
// Writes the box's state into a flag field as "1" or "0".
void takeFlag(HWND page, int id, char* flag);
// Fills the page's controls from its fields (showPage) and notes what they
// show then as the page's baseline. The notifications the filling sends are
// no change of the user's.
void fillPage(HWND page, std::span<const PageField> fields);
// The fields of every page filled so far shown again where their controls
// show something else (the tree as saved), as fillPage does: no change of
// the user's, and the baseline is what they show then.
void refillPages();
// A control of the page notified: the page tells the sheet it changed
// (PSM_CHANGED) when some control no longer shows its baseline, and that
// it did not (PSM_UNCHANGED) when all of them show it again.
void fieldNotified(HWND page, std::span<const PageField> fields);
// A settings page's WM_NOTIFY: pageNotify with `save`, where a review's
// save leaves KELVADDATA as it was. What was saved becomes the baseline
// once the round is committed (refillPages).
BOOL settingsPageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page));
