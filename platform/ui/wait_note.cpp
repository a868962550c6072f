// The note over the desktop while the registry waits for a lock.

#include "platform/ui/wait_note.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/front_end.h"
#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

namespace {

// The text in lines of at most `width` columns, broken at spaces; a word
// too long for a line is cut where the line ends.
std::vector<std::string> lay(std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= text.size();) {
        size_t sp = std::min(text.find(' ', i), text.size());
        std::string_view word = text.substr(i, sp - i);
        if (!line.empty() && columns(line) + 1 + columns(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        i = sp + 1;
    }
    lines.push_back(line);
    return lines;
}

// A framed box in the middle of the desktop, over whatever lies there.
void drawNote(Canvas& c) {
    const int inner = std::max(1, std::min(columns(kWaitNoteText), c.width() - 4));
    const std::vector<std::string> lines = lay(kWaitNoteText, inner);
    const int w = std::min(inner + 4, c.width()), h = static_cast<int>(lines.size()) + 2;
    const Rect r{std::max(0, (c.width() - w) / 2), std::max(0, (c.height() - h) / 2), w, h};
    c.fill(r, U' ', Look::Note);
    c.box(r, Look::Note);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int used = std::min(columns(lines[i]), inner);
        c.text(r.x + (r.w - used) / 2, r.y + 1 + static_cast<int>(i), lines[i], Look::Note, inner);
    }
    // Nothing is typed into a field meanwhile: keys wait until the call ends.
    c.hideCaret();
}

void onWait(bool waiting) {
    FrontEnd* fe = frontEnd();
    if (!fe) return;
    Canvas c(fe->width(), fe->height());
    paintDesktop(c);
    if (waiting) drawNote(c);
    fe->present(c);
}

}  // namespace

void showRegistryWaits() { platform::registry::setWaitObserver(onWait); }

}  // namespace platform::ui
