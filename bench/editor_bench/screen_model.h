// A tiny model of the terminal's screen: the program's output fed in, the
// characters it leaves on each cell read back, and the look each was drawn
// in. It knows what ncurses sends to an xterm (cursor moves, erasing,
// inserting and deleting, scrolling, repeats, the line-drawing set, UTF-8,
// colours, bold and reverse) and passes over the other attributes, modes
// and the rest: the bench reads text, and tells a list's selected row from
// the others by its look.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScreenModel {
public:
    ScreenModel(int columns, int rows);

    void feed(std::string_view bytes);

    int rows() const { return rows_; }
    int cursorX() const { return x_; }
    int cursorY() const { return y_; }
    std::string row(int y) const;            // in UTF-8, trailing blanks dropped
    std::string text() const;                // every row, each ending in a line break
    std::vector<std::string> lines() const;  // every row
    // The cells from column `from` to before `to` of row `y`, in UTF-8.
    std::string cells(int y, int from, int to) const;
    // The look of a cell: its colours, bold and reverse in one number, the
    // same for cells drawn alike.
    uint32_t look(int x, int y) const { return cell(x, y).look; }
    bool shows(std::string_view text) const;
    // Whether a row that shows `label` shows `text` too (a field and its label).
    bool rowShows(std::string_view label, std::string_view text) const;

private:
    enum class State { Ground, Escape, Csi, Osc, OscEscape, Charset, Intermediate };

    void put(char32_t c);
    void escape(char final);
    void csi(char final);
    void lineFeed();
    void scrollUp(int top, int bottom, int n);
    void scrollDown(int top, int bottom, int n);
    void eraseCells(int y, int from, int to);
    void attributes();
    struct Cell {
        char32_t ch = U' ';
        uint32_t look = 0;
    };
    Cell& at(int x, int y) { return cells_[static_cast<size_t>(y * columns_ + x)]; }
    const Cell& cell(int x, int y) const { return cells_[static_cast<size_t>(y * columns_ + x)]; }
    Cell blank() const { return {U' ', background()}; }
    // The look of the cells erased now: the background colour only.
    uint32_t background() const;
    int param(size_t i, int missing) const;

    int columns_, rows_;
    std::vector<Cell> cells_;
    // The attributes in force: colours (-1 the default), bold, reverse.
    int foreground_ = -1, background_ = -1;
    bool bold_ = false, reverse_ = false;
    int x_ = 0, y_ = 0, savedX_ = 0, savedY_ = 0;
    int top_ = 0, bottom_;   // the scrolling region, rows inclusive
    bool wrapNext_ = false;  // at the last column: the next character wraps
    bool lineDrawing_ = false;
    char32_t last_ = U' ';
    State state_ = State::Ground;
    std::string params_;
    // A UTF-8 sequence under way.
    char32_t partial_ = 0;
    int pending_ = 0;
};
