/*
 * Reads a list's state off the screen model and drives a walk of keystrokes against it. A view
 * works in one of three ways, set by its constructor: a field at a known position with items below
 * it, a field found by its label, or a bare list box. The selected row is recognised by comparing
 * looks with nearby rows, and runWalk() uses the view both to build each stroke's keys and to
 * check its answer.
 */
#include "bench/editor_bench/terminal_find.h"

#include <algorithm>

namespace {

// The characters of a name in the lists: none of the frames and bars.
bool inName(char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; }

}  // namespace

// The view keeps a reference, so the screen must outlive it; each query reads the screen as it is
// then.
TerminalView::TerminalView(const ScreenModel& screen, int fieldRow, int fieldX)
    : screen_(screen), fieldRow_(fieldRow), fieldX_(fieldX) {}

TerminalView::TerminalView(const ScreenModel& screen, std::string label) : screen_(screen), label_(std::move(label)) {}

// The 1000 is clipped to the screen's width. Names are ASCII, so the word's length in bytes is
// also its width in cells.
std::string TerminalView::wordAt(int x, int y) const {
    std::string cells = screen_.cells(y, x, 1000), word;
    for (char c : cells) {
        if (!inName(c)) break;
        word += c;
    }
    return word;
}

bool TerminalView::standsOut(int x, int y) const {
    // The field is no row of the list: focused, it may look as the selection does.
    int field = fieldRow_;
    for (int row = 0; field < 0 && !label_.empty() && row < screen_.rows(); ++row)
        if (screen_.row(row).find(label_) != std::string::npos) field = row;
    int compared = 0;
    for (int other = std::max(0, y - 3); other <= std::min(screen_.rows() - 1, y + 3); ++other) {
        if (other == y || other == field || screen_.cells(other, x, x + 1) == " ") continue;
        ++compared;
        if (screen_.look(x, other) == screen_.look(x, y)) return false;
    }
    // With a single row to compare, either of the two would differ from the other, so at least two
    // must.
    return compared >= 2;
}

bool TerminalView::selects(const std::string& name) const {
    for (int y = 0; y < screen_.rows(); ++y) {
        if (y == fieldRow_) continue;
        // Columns, not bytes: the frames before a name take several bytes a cell.
        for (int x = 0; x < 1000; ++x) {
            const std::string word = wordAt(x, y);
            if (word.empty()) {
                if (screen_.cells(y, x, x + 1).empty()) break;
                continue;
            }
            // The word must match whole, and an empty name never matches.
            if (word == name && (x == 0 || !inName(screen_.cells(y, x - 1, x)[0])) && standsOut(x, y)) return true;
            // Skips the word; the loop's own step then passes the cell that ended it.
            x += static_cast<int>(word.size());
        }
    }
    return false;
}

std::string TerminalView::selection() const {
    if (!label_.empty()) return field();
    if (fieldRow_ < 0) return "";  // a list box: selects() tells
    for (int y = fieldRow_ + 1; y < screen_.rows(); ++y)
        if (screen_.cells(y, fieldX_, fieldX_ + 1) != " " && standsOut(fieldX_, y)) return wordAt(fieldX_, y);
    return "";
}

std::string TerminalView::field() const {
    if (fieldRow_ >= 0) return wordAt(fieldX_, fieldRow_);
    if (label_.empty()) return "";
    for (int y = 0; y < screen_.rows(); ++y) {
        const std::string row = screen_.row(y);
        const size_t at = row.find(label_);
        if (at == std::string::npos) continue;
        // Byte offsets serve here, as label and value are cut from the same string.
        size_t from = at + label_.size();
        while (from < row.size() && row[from] == ' ') ++from;
        size_t to = from;
        while (to < row.size() && inName(row[to])) ++to;
        return row.substr(from, to - from);
    }
    return "";
}

bool TerminalView::dropped() const {
    const std::vector<std::string> all = rows();
    return scrollBarIn(all, 0, static_cast<int>(all.size()) - 1).x >= 0;
}

void runWalk(TerminalRun& t, StrokeWalk walk, const ListView& view) {
    for (Stroke& s : walk.strokes) {
        // Built just before pressing, because the keys may depend on what the previous stroke left
        // on the screen.
        const std::string keys = s.keys(view);
        auto expect = [&](const ScreenModel&) { return s.answered(view); };
        const double time =
            s.mayFail ? t.tryPress(keys, expect, s.what.c_str()) : t.press(keys, expect, s.what.c_str());
        if (s.time) *s.time = time;
    }
    // Runs after the last stroke, when the times have been stored.
    for (auto& d : walk.done) d();
}
