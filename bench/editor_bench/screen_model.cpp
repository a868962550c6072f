/*
 * Turns a terminal program's byte stream into a grid of cells that can be read back as UTF-8 text.
 * Bytes enter through feed(), a state machine that hands printable characters to put() and
 * finished sequences to escape() or csi(), which move the cursor, scroll, erase or change the
 * drawing attributes. Parser state, cursor, scrolling region and attributes stay in the object
 * between calls, so a sequence may be split across two feeds. The reading methods at the end
 * change nothing and see the grid as the last byte left it.
 */
#include "bench/editor_bench/screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The DEC special graphics set, as the terminal shows it after ESC ( 0.
char32_t lineCharacter(char c) {
    // put() passes only characters below 0x80, so the cast in the default branch never widens a
    // negative char. Characters without an entry stay as they are.
    switch (c) {
        case 'j': return U'\u2518';
        case 'k': return U'\u2510';
        case 'l': return U'\u250c';
        case 'm': return U'\u2514';
        case 'n': return U'\u253c';
        case 'q': return U'\u2500';
        case 't': return U'\u251c';
        case 'u': return U'\u2524';
        case 'v': return U'\u2534';
        case 'w': return U'\u252c';
        case 'x': return U'\u2502';
        case 'a': return U'\u2592';
        case '0': return U'\u2588';
        default: return static_cast<char32_t>(c);
    }
}

// The size of the code point picks the length, then each continuation byte carries six bits:
// U+2502 becomes e2 94 82.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}  // namespace

// Both sizes must be positive. The scrolling region starts as the whole screen, so bottom_ is 23
// for 24 rows.
ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)), bottom_(rows - 1) {}

// Finds field i, counted from 0, after skipping one leading marker: "?1049" gives 1049 for field
// 0. An absent or empty field gives `missing`, so ";5" yields the default for field 0 and 5 for
// field 1. A written 0 comes back as 0, and callers that count from 1 must raise it.
int ScreenModel::param(size_t i, int missing) const {
    size_t start = 0;
    std::string_view p = params_;
    if (!p.empty() && (p[0] == '?' || p[0] == '>' || p[0] == '<' || p[0] == '=')) p.remove_prefix(1);
    for (size_t n = 0; n < i; ++n) {
        size_t semi = p.find(';', start);
        if (semi == std::string_view::npos) return missing;
        start = semi + 1;
    }
    size_t end = p.find(';', start);
    std::string_view field = p.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (field.empty()) return missing;
    return std::atoi(std::string(field).c_str());
}

// Clips the columns, so a range may run past either edge; y isn't clipped and must be on the
// screen.
void ScreenModel::eraseCells(int y, int from, int to) {
    for (int x = std::max(0, from); x < std::min(columns_, to); ++x) at(x, y) = blank();
}

// Adds 2 so that the default colour, -1, becomes 1 and fits the unsigned ten-bit field; colour 0
// becomes 2. Under reverse the foreground colour is what fills the cell.
uint32_t ScreenModel::background() const {
    const int bg = reverse_ ? foreground_ : background_;
    return static_cast<uint32_t>(bg + 2) & 0x3ff;
}

// SGR: the colours of the 8, 16 and 256 colour sets and direct colours,
// bold and reverse; the other attributes change nothing the bench reads.
void ScreenModel::attributes() {
    std::vector<int> n;
    size_t start = 0;
    // Runs one step past the end to store the last field too. Empty parameters therefore give a
    // single 0, which is how a bare ESC [ m resets everything.
    for (size_t i = 0; i <= params_.size(); ++i)
        if (i == params_.size() || params_[i] == ';' || params_[i] == ':') {
            const std::string field = params_.substr(start, i - start);
            n.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
            start = i + 1;
        }
    for (size_t i = 0; i < n.size(); ++i) {
        const int a = n[i];
        // Called with i on 38 or 48, it moves i past the operands so the loop doesn't read them as
        // attributes: otherwise the 1 in 38;5;1 would switch bold on. Incomplete operands give the
        // default, -1, and leave i alone.
        auto extended = [&]() {  // 5;N or 2;R;G;B
            if (i + 1 < n.size() && n[i + 1] == 5 && i + 2 < n.size()) {
                i += 2;
                return n[i] & 0xff;
            }
            if (i + 1 < n.size() && n[i + 1] == 2 && i + 4 < n.size()) {
                // Keeps the top two bits of each component and numbers from 256, clear of the
                // palette's 0 to 255: 255;128;0 gives 256 + (48 | 8 | 0) = 312. Close shades share
                // a number.
                const int rgb = 256 + ((n[i + 2] >> 6) << 4 | (n[i + 3] >> 6) << 2 | (n[i + 4] >> 6));
                i += 4;
                return rgb;
            }
            return -1;
        };
        // Numbers apply from left to right: 0;1 ends in bold, 1;0 in no attribute at all.
        if (a == 0) foreground_ = background_ = -1, bold_ = reverse_ = false;
        else if (a == 1) bold_ = true;
        else if (a == 22) bold_ = false;
        else if (a == 7) reverse_ = true;
        else if (a == 27) reverse_ = false;
        else if (a >= 30 && a <= 37) foreground_ = a - 30;
        else if (a == 38) foreground_ = extended();
        else if (a == 39) foreground_ = -1;
        else if (a >= 40 && a <= 47) background_ = a - 40;
        else if (a == 48) background_ = extended();
        else if (a == 49) background_ = -1;
        else if (a >= 90 && a <= 97) foreground_ = a - 90 + 8;
        else if (a >= 100 && a <= 107) background_ = a - 100 + 8;
    }
}

void ScreenModel::scrollUp(int top, int bottom, int n) {
    for (int i = 0; i < n; ++i) {
        // Copying from the top down reads each row before it is overwritten. The region's top row
        // is lost and the freed bottom row is erased.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < columns_; ++x) at(x, y) = at(x, y + 1);
        eraseCells(bottom, 0, columns_);
    }
}

void ScreenModel::scrollDown(int top, int bottom, int n) {
    for (int i = 0; i < n; ++i) {
        // Goes from the bottom up for the same reason: the other way round, the top row would be
        // copied over the whole region.
        for (int y = bottom; y > top; --y)
            for (int x = 0; x < columns_; ++x) at(x, y) = at(x, y - 1);
        eraseCells(top, 0, columns_);
    }
}

// Keeps the column. On the region's last row the region scrolls; below the region the cursor goes
// down to the screen's last row and stays there without scrolling.
void ScreenModel::lineFeed() {
    wrapNext_ = false;
    if (y_ == bottom_) scrollUp(top_, bottom_, 1);
    else if (y_ < rows_ - 1) ++y_;
}

void ScreenModel::put(char32_t c) {
    if (lineDrawing_ && c < 0x80) c = lineCharacter(static_cast<char>(c));
    // A wrap waits for the next character, so filling the bottom right cell doesn't scroll at
    // once. With 80 columns the 80th character leaves x_ at 79, and the 81st goes to column 0 of
    // the next row.
    if (wrapNext_) {
        x_ = 0;
        lineFeed();
    }
    const int fg = reverse_ ? background_ : foreground_;
    // The look holds the background in bits 0 to 9, the foreground in 10 to 19 and bold in bit 20:
    // foreground 7 on background 4 gives 6 | 9 << 10 = 9222.
    at(x_, y_) = {c, background() | (static_cast<uint32_t>(fg + 2) & 0x3ff) << 10 | (bold_ ? 1u << 20 : 0)};
    last_ = c;
    if (x_ == columns_ - 1) wrapNext_ = true;
    else ++x_;
}

void ScreenModel::escape(char final) {
    switch (final) {
        case '7': savedX_ = x_, savedY_ = y_; break;
        case '8': x_ = savedX_, y_ = savedY_, wrapNext_ = false; break;
        case 'D': lineFeed(); break;
        case 'E':
            x_ = 0;
            lineFeed();
            break;
        case 'M':
            wrapNext_ = false;
            if (y_ == top_) scrollDown(top_, bottom_, 1);
            else if (y_ > 0) --y_;
            break;
        case 'c':
            // The attributes are reset before the fill, because blank() takes the background in
            // force.
            foreground_ = background_ = -1, bold_ = reverse_ = false;
            std::fill(cells_.begin(), cells_.end(), blank());
            x_ = y_ = top_ = 0;
            bottom_ = rows_ - 1;
            lineDrawing_ = wrapNext_ = false;
            break;
        default: break;  // keypad modes, tab stops: nothing on the screen
    }
}

void ScreenModel::csi(char final) {
    const bool priv = !params_.empty() && params_[0] == '?';
    // A missing or zero count means 1. Sequences with other defaults, such as J and K, read their
    // parameters again.
    const int n = std::max(1, param(0, 1));
    // A repeat must keep a waiting wrap, since its first copy may belong on the next row.
    if (final != 'b') wrapNext_ = false;
    switch (final) {
        case 'A': y_ = std::max(0, y_ - n); break;
        case 'B': y_ = std::min(rows_ - 1, y_ + n); break;
        case 'C': x_ = std::min(columns_ - 1, x_ + n); break;
        case 'D': x_ = std::max(0, x_ - n); break;
        case 'G': x_ = std::clamp(n - 1, 0, columns_ - 1); break;
        case 'd': y_ = std::clamp(n - 1, 0, rows_ - 1); break;
        case 'H':
        case 'f':
            // Positions arrive counted from 1, row first: 5;10 sets y_ to 4 and x_ to 9.
            y_ = std::clamp(std::max(1, param(0, 1)) - 1, 0, rows_ - 1);
            x_ = std::clamp(std::max(1, param(1, 1)) - 1, 0, columns_ - 1);
            break;
        case 'J': {
            int mode = param(0, 0);
            if (mode == 0) {
                eraseCells(y_, x_, columns_);
                for (int y = y_ + 1; y < rows_; ++y) eraseCells(y, 0, columns_);
            } else if (mode == 1) {
                eraseCells(y_, 0, x_ + 1);
                for (int y = 0; y < y_; ++y) eraseCells(y, 0, columns_);
            } else {
                std::fill(cells_.begin(), cells_.end(), blank());
            }
            break;
        }
        case 'K': {
            int mode = param(0, 0);
            if (mode == 0) eraseCells(y_, x_, columns_);
            else if (mode == 1) eraseCells(y_, 0, x_ + 1);
            else eraseCells(y_, 0, columns_);
            break;
        }
        case 'X': eraseCells(y_, x_, x_ + n); break;
        case 'P':
            // Runs left to right so each source cell is read before it is overwritten; the last n
            // columns become blank.
            for (int x = x_; x < columns_; ++x) at(x, y_) = x + n < columns_ ? at(x + n, y_) : blank();
            break;
        case '@':
            // Runs right to left, since shifting the other way would copy cells already moved.
            for (int x = columns_ - 1; x >= x_; --x) at(x, y_) = x - n >= x_ ? at(x - n, y_) : blank();
            break;
        case 'L':
            // Inserting shifts only the rows from the cursor to the region's bottom; with the
            // cursor outside the region nothing happens.
            if (y_ >= top_ && y_ <= bottom_) scrollDown(y_, bottom_, n);
            break;
        case 'M':
            if (y_ >= top_ && y_ <= bottom_) scrollUp(y_, bottom_, n);
            break;
        case 'S': scrollUp(top_, bottom_, n); break;
        case 'T': scrollDown(top_, bottom_, n); break;
        case 'b':
            for (int i = 0; i < n; ++i) put(last_);
            break;
        case 'm': attributes(); break;
        case 'r':
            // Without parameters the region is the whole screen again; 3;10 gives rows 2 to 9. The
            // lower clamp on bottom_ keeps it from going above top_.
            top_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
            bottom_ = std::clamp(param(1, rows_) - 1, top_, rows_ - 1);
            x_ = y_ = 0;
            break;
        case 'h':
        case 'l':
            // The alternate screen starts blank.
            if (priv && param(0, 0) == 1049) std::fill(cells_.begin(), cells_.end(), blank());
            break;
        default: break;  // attributes, reports, modes
    }
}

void ScreenModel::feed(std::string_view bytes) {
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        switch (state_) {
            case State::Ground:
                if (pending_ > 0) {
                    if ((b & 0xc0) == 0x80) {
                        // Each continuation byte adds six bits: e2 94 80 goes 0x2, 0x94, 0x2500,
                        // and only the last byte draws.
                        partial_ = (partial_ << 6) | (b & 0x3f);
                        if (--pending_ == 0) put(partial_);
                        continue;
                    }
                    pending_ = 0;  // a broken sequence: start afresh with this byte
                }
                if (b == 0x1b) {
                    state_ = State::Escape;
                } else if (b == '\r') {
                    x_ = 0, wrapNext_ = false;
                } else if (b == '\n' || b == 0x0b || b == 0x0c) {
                    lineFeed();
                } else if (b == '\b') {
                    if (x_ > 0) --x_;
                    wrapNext_ = false;
                } else if (b == '\t') {
                    // Tab stops stand every 8 columns: from column 10 to 16, held at the last
                    // column.
                    x_ = std::min(columns_ - 1, (x_ / 8 + 1) * 8);
                } else if (b == 0x0e || b == 0x0f || b < 0x20 || b == 0x7f) {
                    // other controls show nothing
                } else if (b < 0x80) {
                    put(b);
                } else if ((b & 0xe0) == 0xc0) {
                    partial_ = b & 0x1f, pending_ = 1;
                } else if ((b & 0xf0) == 0xe0) {
                    partial_ = b & 0x0f, pending_ = 2;
                } else if ((b & 0xf8) == 0xf0) {
                    partial_ = b & 0x07, pending_ = 3;
                }
                break;
            case State::Escape:
                if (b == '[') {
                    state_ = State::Csi;
                    params_.clear();
                } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
                    // Strings such as window titles are swallowed until BEL or ESC \, so their
                    // text never reaches the cells.
                    state_ = State::Osc;
                } else if (b == '(') {
                    state_ = State::Charset;
                } else if (b == ')' || b == '*' || b == '+' || b == '#' || b == ' ' || b == '%') {
                    // One more byte belongs to these sequences and must be skipped, or it would be
                    // drawn.
                    state_ = State::Intermediate;
                } else {
                    escape(static_cast<char>(b));
                    state_ = State::Ground;
                }
                break;
            case State::Csi:
                // A byte from 0x40 to 0x7e ends the sequence; what comes before it is gathered for
                // param() and attributes().
                if (b >= 0x40 && b <= 0x7e) {
                    csi(static_cast<char>(b));
                    state_ = State::Ground;
                } else {
                    params_ += static_cast<char>(b);
                }
                break;
            case State::Osc:
                if (b == 0x07) state_ = State::Ground;
                else if (b == 0x1b) state_ = State::OscEscape;
                break;
            case State::OscEscape: state_ = b == '\\' ? State::Ground : State::Osc; break;
            case State::Charset:
                lineDrawing_ = b == '0';
                state_ = State::Ground;
                break;
            case State::Intermediate: state_ = State::Ground; break;
        }
    }
}

std::string ScreenModel::row(int y) const {
    std::string out;
    // Only the character counts here, so trailing blanks with a coloured background are dropped
    // too.
    int end = columns_;
    while (end > 0 && cell(end - 1, y).ch == U' ') --end;
    for (int x = 0; x < end; ++x) appendUtf8(out, cell(x, y).ch);
    return out;
}

// Columns off the screen are left out, so a range wholly past the edge gives an empty string;
// callers use that to find the row's end.
std::string ScreenModel::cells(int y, int from, int to) const {
    std::string out;
    for (int x = std::max(0, from); x < std::min(columns_, to); ++x) appendUtf8(out, cell(x, y).ch);
    return out;
}

std::vector<std::string> ScreenModel::lines() const {
    std::vector<std::string> out;
    for (int y = 0; y < rows_; ++y) out.push_back(row(y));
    return out;
}

std::string ScreenModel::text() const {
    std::string out;
    for (int y = 0; y < rows_; ++y) out += row(y) + "\n";
    return out;
}

// Searches each row by itself: text broken over two rows isn't found.
bool ScreenModel::shows(std::string_view text) const {
    for (int y = 0; y < rows_; ++y)
        if (row(y).find(text) != std::string::npos) return true;
    return false;
}

bool ScreenModel::rowShows(std::string_view label, std::string_view text) const {
    for (int y = 0; y < rows_; ++y) {
        std::string r = row(y);
        if (r.find(label) != std::string::npos && r.find(text) != std::string::npos) return true;
    }
    return false;
}
