/*
 * Draws into a grid of cells held in memory, row after row, the cell at x, y having index y *
 * width_ + x. Filling, text and boxes all go through put(), which drops what falls outside the
 * grid, while underline() and shade() change cells in place and clip for themselves. A wide
 * character takes two cells, the second holding 0. line() skips that 0 when it turns a row back
 * into UTF-8.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/ui/text.h"

namespace platform::ui {

void Canvas::resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    cells_.assign(static_cast<size_t>(width_ * height_), Cell{});
    hideCaret();
}

void Canvas::put(int x, int y, char32_t ch, Look look) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Cell& c = cells_[static_cast<size_t>(y * width_ + x)];
    c.ch = ch;
    c.look = look;
    // Writing a cell clears its underline, so underline() has to come after the text it marks.
    c.underline = false;
}

void Canvas::fill(const Rect& r, char32_t ch, Look look) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) put(x, y, ch, look);
}

int Canvas::text(int x, int y, std::string_view utf8, Look look, int maxWidth) {
    int used = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = decodeAt(utf8, i);
        int w = columns(c);
        if (w == 0) continue;  // combining marks are not drawn on their own
        if (c < 0x20 || c == 0x7f) c = U'?';
        // A wide character is not split: with maxWidth 3, two of them draw only the first, and 2
        // is returned.
        if (used + w > maxWidth) break;
        put(x + used, y, c, look);
        if (w == 2) put(x + used + 1, y, 0, look);
        used += w;
    }
    return used;
}

int Canvas::textCut(int x, int y, std::string_view utf8, Look look, int maxWidth, bool more) {
    if (maxWidth <= 0) return 0;
    if (!more && columns(utf8) <= maxWidth) return text(x, y, utf8, look, maxWidth);
    // The last column is kept for the ellipsis: eight narrow letters in maxWidth 5 become four and
    // the ellipsis, and 5 is returned. With `more` set this happens even to text that fits.
    const int used = text(x, y, utf8, look, maxWidth - 1);
    put(x + used, y, kEllipsis, look);
    return used + 1;
}

void Canvas::underline(int x, int y, int w) {
    if (y < 0 || y >= height_) return;
    for (int i = x; i < x + w; ++i)
        if (i >= 0 && i < width_) cells_[static_cast<size_t>(y * width_ + i)].underline = true;
}

void Canvas::shade(const Rect& r) {
    for (int y = std::max(0, r.y); y < std::min(height_, r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(width_, r.x + r.w); ++x) {
            Cell& c = cells_[static_cast<size_t>(y * width_ + x)];
            // The character is left as it was, so what lies under the shade still shows in line().
            c.look = Look::Shadow;
            c.underline = false;
        }
}

void Canvas::box(const Rect& r, Look look) {
    if (r.w < 2 || r.h < 2) return;
    int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    // The sides stop short of the corners, so a box of 2 by 2 is its four corners alone.
    for (int x = r.x + 1; x < right; ++x) put(x, r.y, kHorizontal, look), put(x, bottom, kHorizontal, look);
    for (int y = r.y + 1; y < bottom; ++y) put(r.x, y, kVertical, look), put(right, y, kVertical, look);
    put(r.x, r.y, kTopLeft, look);
    put(right, r.y, kTopRight, look);
    put(r.x, bottom, kBottomLeft, look);
    put(right, bottom, kBottomRight, look);
}

std::string Canvas::line(int y) const {
    std::string out;
    if (y < 0 || y >= height_) return out;
    for (int x = 0; x < width_; ++x) {
        char32_t c = at(x, y).ch;
        if (c == 0) continue;  // the right half of a wide character
        appendUtf8(out, c);
    }
    size_t end = out.find_last_not_of(' ');
    // A row of nothing but spaces finds no last character and is erased whole.
    out.erase(end == std::string::npos ? 0 : end + 1);
    return out;
}

std::vector<std::string> Canvas::lines() const {
    std::vector<std::string> out;
    for (int y = 0; y < height_; ++y) out.push_back(line(y));
    return out;
}

}  // namespace platform::ui
