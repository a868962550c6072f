#include "platform/terminal/looks.h"

namespace platform::terminal {

namespace {

// One row per Look, in the order of the enum. With colours: grey windows
// on a blue desktop, fields in cyan, buttons in cyan with the focus in
// blue, a focused list's selected row in yellow, the page shown in bold blue
// on grey; without colours, reverse marks the focus, underline a field and
// bold a selection, the page shown among them. Only the focus is reverse
// or white on blue, so that one control looks focused.
const Style kStyles[] = {
    /* Desktop         */ {COLOR_WHITE, COLOR_BLUE, A_NORMAL, A_NORMAL},
    /* Window          */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Frame           */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Caption         */ {COLOR_BLUE, COLOR_WHITE, A_BOLD, A_BOLD},
    /* Text            */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* Field           */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    /* FieldFocused    */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* Selected        */ {COLOR_BLACK, COLOR_WHITE, A_BOLD, A_BOLD},
    /* SelectedFocused */ {COLOR_BLACK, COLOR_YELLOW, A_NORMAL, A_BOLD},
    /* Button          */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_NORMAL},
    /* ButtonFocused   */ {COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    /* ButtonDefault   */ {COLOR_BLACK, COLOR_CYAN, A_BOLD, A_BOLD},
    /* Disabled        */ {COLOR_BLACK, COLOR_WHITE, A_DIM, A_DIM},
    /* Tab             */ {COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    /* TabCurrent      */ {COLOR_BLUE, COLOR_WHITE, A_BOLD, A_BOLD},
    /* Sunken          */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    /* Note            */ {COLOR_WHITE, COLOR_RED, A_BOLD, A_REVERSE},
    /* Shadow          */ {COLOR_WHITE, COLOR_BLACK, A_NORMAL, A_DIM},
    /* Hint            */ {COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_NORMAL},
    /* HintKey         */ {COLOR_WHITE, COLOR_CYAN, A_BOLD, A_BOLD},
};
static_assert(sizeof kStyles / sizeof kStyles[0] == kLooks, "one style for each look");

}  // namespace

const Style& styleOf(platform::ui::Look look) { return kStyles[static_cast<int>(look)]; }

}  // namespace platform::terminal
