// The note over the desktop while the registry waits for a lock.

#include "platform/ui/wait_note.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/seams/store_hooks.h"
#include "platform/ui/front_end.h"
#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"

namespace platform::ui {

namespace {

// A framed box in the middle of the desktop, over whatever lies there.
void drawNote(Canvas& c) {
    const int inner = std::max(1, std::min(columns(kWaitNoteText), c.width() - 4));
    const std::vector<std::string> lines = wrapText(kWaitNoteText, inner);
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

void showRegistryWaits() { platform::seams::storeWaitObserver(onWait); }

}  // namespace platform::ui
