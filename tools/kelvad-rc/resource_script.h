// What a resource script describes, as the parser leaves it and the table
// writer prints it: the fields of platform/ui/dialog_template.h, held in
// owning strings.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace kelvad_rc {

// A resource is numbered (1..65535) or named; never both.
struct ResourceId {
    int number = 0;    // 0 when named
    std::string name;  // as written; "" when numbered

    bool named() const { return number == 0; }
    bool operator==(const ResourceId&) const = default;
};

struct Control {
    std::string className;  // BUTTON, EDIT, STATIC, COMBOBOX, LISTBOX, or a CONTROL's other class as written
    std::string text;       // "" when the statement has none
    int id = -1;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;  // WS_CHILD | WS_VISIBLE and the statement's defaults included
    DWORD exStyle = 0;

    bool operator==(const Control&) const = default;
};

struct Dialog {
    ResourceId id;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontName;  // "" without FONT
    int fontSize = 0;      // 0 without FONT
    std::vector<Control> controls;
};

struct Icon {
    ResourceId id;
    std::string file;  // as the script names it
};

struct ResourceScript {
    std::vector<Dialog> dialogs;     // in script order
    std::vector<Icon> icons;         // in script order
    std::vector<std::string> files;  // the script and every file it included
};

}  // namespace kelvad_rc
