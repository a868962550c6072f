// The control statements of a dialog body: what each one is followed by,
// the class it makes and the style it starts from.
#pragma once

#include <string_view>

#include "platform/win32.h"
#include "tools/kelvad-rc/rc_lexer.h"

namespace kelvad_rc {

enum class ControlShape {
    TextIdRect,  // "text", id, x, y, cx, cy [, style [, exstyle]]
    IdRect,      // id, x, y, cx, cy [, style [, exstyle]]
    Icon,        // name-or-id, id, x, y [, cx, cy [, style [, exstyle]]]
    Generic,     // "text", id, class, style, x, y, cx, cy [, exstyle]
};

struct ControlKind {
    std::string_view keyword;  // upper case
    ControlShape shape;
    std::string_view className;  // "" for CONTROL, whose class is written out
    DWORD defaultStyle;          // WS_CHILD | WS_VISIBLE included
};

// The statement `token` starts (its keyword in any case), or null when it
// is no control statement.
const ControlKind* findControlKind(const Token& token);

// The upper-case name of one of the five built-in classes (BUTTON, EDIT,
// STATIC, COMBOBOX, LISTBOX) when `name` is one with ASCII case ignored;
// "" for any other class.
std::string_view builtinClassName(std::string_view name);

}  // namespace kelvad_rc
