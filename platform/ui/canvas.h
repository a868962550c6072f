// The desktop as a grid of character cells, which the window manager draws
// and a front end shows. No front end type leaks in here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// What a cell looks like, as roles rather than colours: each front end maps
// them to what its terminal can show (colours, or reverse and bold).
enum class Look : uint8_t {
    Desktop,       // behind every window
    Window,        // a dialog's face
    Frame,         // a dialog's border and caption line
    Caption,       // the caption text of the active window
    Text,          // labels
    Field,         // an edit field or a list's face
    FieldFocused,  // the field that has the focus
    Selected,      // the selected item of a list
    SelectedFocused,
    Button,
    ButtonFocused,
    ButtonDefault,
    Disabled,  // any control that is disabled
    Tab,
    TabCurrent,
    Sunken,   // a sunken static
    Note,     // a notice of the front end ("terminal too small")
    Shadow,   // the cells a modal window's shadow falls on
    Hint,     // the key hint line at the bottom
    HintKey,  // a key named in it
};

struct Cell {
    char32_t ch = U' ';  // 0 in the second cell of a wide character
    Look look = Look::Desktop;
    bool underline = false;  // the focus mark where colours are missing
};

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

class Canvas {
public:
    Canvas(int width = 80, int height = 24) { resize(width, height); }

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y * width_ + x)]; }
    // Out of range: ignored, so drawing may run off an edge.
    void put(int x, int y, char32_t ch, Look look);
    void fill(const Rect& r, char32_t ch, Look look);
    // Writes UTF-8 text from (x, y), at most `maxWidth` columns; wide
    // characters take two, and one that would not fit whole is left out.
    // Returns the columns used.
    int text(int x, int y, std::string_view utf8, Look look, int maxWidth = 1 << 20);
    // As text(), but a text wider than `maxWidth` (or one followed by more
    // that is not shown: `more`) ends with kEllipsis in its last column, so
    // that a cut is never taken for the whole.
    int textCut(int x, int y, std::string_view utf8, Look look, int maxWidth, bool more = false);
    void underline(int x, int y, int w);
    // Darkens `r`, keeping its characters: a window's shadow.
    void shade(const Rect& r);

    // A frame of line characters around `r` (inside its edge).
    void box(const Rect& r, Look look);

    // The caret: where the terminal's cursor should stand, if anywhere.
    void setCaret(int x, int y) { caretX_ = x, caretY_ = y; }
    void hideCaret() { caretX_ = caretY_ = -1; }
    bool hasCaret() const { return caretX_ >= 0; }
    Point caret() const { return {caretX_, caretY_}; }

    // The room the windows want, when it is more than the canvas has: the
    // front end then says that the terminal is too small.
    void setNeeded(int w, int h) { neededW_ = w, neededH_ = h; }
    bool tooSmall() const { return neededW_ > width_ || neededH_ > height_; }
    int neededWidth() const { return neededW_; }
    int neededHeight() const { return neededH_; }

    // The grid as lines of text, wide characters once, trailing blanks cut.
    std::vector<std::string> lines() const;
    std::string line(int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
    int caretX_ = -1, caretY_ = -1;
    int neededW_ = 0, neededH_ = 0;
};

// Line characters used by box(); the terminal may draw them its own way.
inline constexpr char32_t kHorizontal = U'\u2500', kVertical = U'\u2502', kTopLeft = U'\u250c', kTopRight = U'\u2510',
                          kBottomLeft = U'\u2514', kBottomRight = U'\u2518';
// The mark at the end of a cut text; the terminal has an ASCII stand-in.
inline constexpr char32_t kEllipsis = U'\u2026';

}  // namespace platform::ui
