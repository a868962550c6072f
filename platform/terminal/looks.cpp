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

chtype asciiOf(char32_t ch, bool lineDrawing) {
    chtype c = ch < 0x80 ? static_cast<chtype>(ch) : '?';
    switch (ch) {
        case U'\u2500': c = lineDrawing ? ACS_HLINE : '-'; break;
        case U'\u2502': c = lineDrawing ? ACS_VLINE : '|'; break;
        case U'\u250c': c = lineDrawing ? ACS_ULCORNER : '+'; break;
        case U'\u2510': c = lineDrawing ? ACS_URCORNER : '+'; break;
        case U'\u2514': c = lineDrawing ? ACS_LLCORNER : '+'; break;
        case U'\u2518': c = lineDrawing ? ACS_LRCORNER : '+'; break;
        case U'\u25bc': c = 'v'; break;
        case U'\u25b2': c = '^'; break;
        case U'\u2191': c = '^'; break;  // the arrows of the key hints
        case U'\u2193': c = 'v'; break;
        case U'\u2026': c = '~'; break;  // the mark of a cut text
        case U'\u2591': c = lineDrawing ? ACS_CKBOARD : ':'; break;
        case U'\u2588': c = lineDrawing ? ACS_BLOCK : '#'; break;
        default: break;
    }
    return c;
}

}  // namespace platform::terminal
