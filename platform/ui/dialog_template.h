// Dialog templates as the resource compiler leaves them: plain constant
// tables, one per dialog of a resource script, linked into the program.
#pragma once

#include "platform/win32.h"

namespace platform::ui {

struct ControlTemplate {
    const char* className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", or a CONTROL's class as written
    const char* text;       // UTF-8; "" when the statement has none
    int id;                 // -1 (IDC_STATIC) for controls without one
    short x, y, cx, cy;     // dialog units
    DWORD style;            // with WS_CHILD | WS_VISIBLE and the statement's defaults
    DWORD exStyle;
};

struct DialogTemplate {
    int id;            // numeric id, or 0 when the dialog is named
    const char* name;  // the name as written, or null when numbered
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;    // dialog units
    const char* caption;   // "" when none
    const char* fontName;  // "" when no FONT statement
    int fontSize;          // points; 0 when no FONT statement
    const ControlTemplate* controls;
    int controlCount;
};

struct IconResource {
    int id;            // numeric id, or 0 when named
    const char* name;  // or null
    const char* file;  // the file named in the script
};

struct ResourceTable {
    const DialogTemplate* dialogs;
    int dialogCount;
    const IconResource* icons;
    int iconCount;
};

// The resources of this program: defined by the file the resource compiler
// generates from the program's script (every executable links exactly one).
extern const ResourceTable moduleResources;

// Finds a dialog by MAKEINTRESOURCE(id) or by name (ASCII case ignored, as
// the platform does). Null when there is none.
const DialogTemplate* findDialog(LPCSTR nameOrId);
const IconResource* findIcon(LPCSTR nameOrId);

}  // namespace platform::ui
