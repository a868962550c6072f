/*
 * Maps a control keyword to the shape of its statement, its window class and its starting style,
 * and recognises the built-in class names. Both lookups scan small constant tables from the top,
 * and what they return refers to static data, so callers may keep it.
 */
#include "tools/kelvad-rc/control_kinds.h"

#include "tools/kelvad-rc/token_cursor.h"

namespace kelvad_rc {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Keywords are distinct, so the order of rows does not matter. These styles are the defaults from
// which a NOT in the script takes bits away.
constexpr ControlKind kKinds[] = {
    {"LTEXT", ControlShape::TextIdRect, "STATIC", kChild | SS_LEFT | WS_GROUP},
    {"RTEXT", ControlShape::TextIdRect, "STATIC", kChild | SS_RIGHT | WS_GROUP},
    {"CTEXT", ControlShape::TextIdRect, "STATIC", kChild | SS_CENTER | WS_GROUP},
    {"EDITTEXT", ControlShape::IdRect, "EDIT", kChild | ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"PUSHBUTTON", ControlShape::TextIdRect, "BUTTON", kChild | BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", ControlShape::TextIdRect, "BUTTON", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"CHECKBOX", ControlShape::TextIdRect, "BUTTON", kChild | BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", ControlShape::TextIdRect, "BUTTON", kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {"RADIOBUTTON", ControlShape::TextIdRect, "BUTTON", kChild | BS_RADIOBUTTON | WS_TABSTOP},
    {"AUTORADIOBUTTON", ControlShape::TextIdRect, "BUTTON", kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
    {"GROUPBOX", ControlShape::TextIdRect, "BUTTON", kChild | BS_GROUPBOX},
    {"COMBOBOX", ControlShape::IdRect, "COMBOBOX", kChild | CBS_SIMPLE | WS_TABSTOP},
    {"LISTBOX", ControlShape::IdRect, "LISTBOX", kChild | LBS_NOTIFY | WS_BORDER},
    {"ICON", ControlShape::Icon, "STATIC", kChild | SS_ICON},
    {"CONTROL", ControlShape::Generic, "", kChild},
};

constexpr std::string_view kBuiltinClasses[] = {"BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX"};

// Folds only `a`, so `upper` must already be upper case: "Button" matches "BUTTON", but not the
// other way round. Plain ASCII folding keeps the result independent of the locale.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace

const ControlKind* findControlKind(const Token& token) {
    for (const ControlKind& kind : kKinds) {
        if (isKeyword(token, kind.keyword)) return &kind;
    }
    return nullptr;
}

// Returns the table's own spelling, not a view of `name`, so the result outlives the argument.
std::string_view builtinClassName(std::string_view name) {
    for (std::string_view known : kBuiltinClasses) {
        if (equalsIgnoringAsciiCase(name, known)) return known;
    }
    return {};
}

}  // namespace kelvad_rc
