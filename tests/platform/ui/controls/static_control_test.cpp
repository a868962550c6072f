// STATIC: alignment, cutting at the width, mnemonic marks, sunken and icon
// kinds, and labels taller than a row.
#include "control_fixture.h"

namespace controls_test {
namespace {

class StaticTest : public ControlTest {};

TEST_F(StaticTest, DrawsItsTextAlignedAndCutAtItsWidth) {
    struct Case {
        DWORD style;
        const char* text;
        int width;
        const char* row;  // row 0 of the desktop, the label at column 2
    } cases[] = {
        {SS_LEFT, "Name:", 10, "  Name:"},
        {SS_RIGHT, "Name:", 10, "       Name:"},
        {SS_CENTER, "ab", 6, "    ab"},
        {SS_LEFT, "Server name", 6, "  Serve…"},  // a cut ends with its mark
        {SS_RIGHT, "Server name", 6, "  Serve…"},
        {SS_LEFT, "&Port", 10, "  Port"},
        {SS_LEFT, "Fish && &Chips&", 20, "  Fish & Chips"},
        {SS_LEFT | SS_NOPREFIX, "&Port && more", 20, "  &Port && more"},
        {SS_RIGHT, "&Go", 5, "     Go"},    // aligned by the text as drawn
        {SS_LEFT, "日本語", 5, "  日本…"},  // a wide character that does not fit whole is left out
        {SS_ICON, "IDI_APP", 5, "  [i]"},
        {SS_LEFT, "", 5, ""},
        {SS_LEFT, "Name:\n", 10, "  Name:"},  // a blank line below is no text cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND h = make("STATIC", c.style, {2, 0, c.width, 1}, c.text);
        EXPECT_EQ(paint().line(0), c.row);
        DestroyWindow(h);
    }
}

TEST_F(StaticTest, LooksOfPlainSunkenAndDisabledLabels) {
    make("STATIC", SS_LEFT, {0, 0, 8, 1}, "plain", 1);
    make("STATIC", SS_LEFT | SS_SUNKEN, {0, 1, 8, 1}, "sunk", 2);
    make("STATIC", SS_LEFT | WS_DISABLED, {0, 2, 8, 1}, "off", 3);
    Canvas c = paint();
    EXPECT_TRUE(rowLooks(c, 0, 0, 5, Look::Text));
    EXPECT_TRUE(rowLooks(c, 0, 1, 8, Look::Sunken));  // the whole field, past the text
    EXPECT_EQ(c.line(1), "sunk");
    EXPECT_TRUE(rowLooks(c, 0, 2, 3, Look::Disabled));
}

TEST_F(StaticTest, ATallerLabelWrapsAtSpacesUnlessToldNotTo) {
    make("STATIC", SS_LEFT, {0, 0, 10, 3}, "The server could not start\nsee log", 1);
    make("STATIC", SS_LEFTNOWORDWRAP, {20, 0, 10, 2}, "The server could not start\nsee log", 2);
    make("STATIC", SS_LEFT, {40, 0, 4, 2}, "abcdefgh", 3);  // one word longer than the width
    Canvas c = paint();
    EXPECT_EQ(c.line(0), "The server          The serve…          abcd");
    EXPECT_EQ(c.line(1), "could not           see log             efgh");
    EXPECT_EQ(c.line(2), "start…");  // "see log" is left below
}

TEST_F(StaticTest, TakesNoFocusOrKeys) {
    HWND h = make("STATIC", SS_LEFT, {0, 0, 8, 1}, "label");
    EXPECT_EQ(send(h, WM_GETDLGCODE), DLGC_STATIC);
    SetWindowTextA(h, "other");
    EXPECT_EQ(text(h), "other");
    EXPECT_TRUE(notes().empty());
}

}  // namespace
}  // namespace controls_test
