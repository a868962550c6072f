/*
 * Builds the hint row's text from the window with the focus and paints it. One half only reads
 * windows and returns strings; the other, paintHints, only draws strings it is given. The format
 * ties them together: two spaces part one pair from the next, and the first single space parts a
 * key from its action. Nothing is kept between calls.
 */
#include "platform/ui/key_hints.h"

#include <vector>

#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/find_line.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

bool isClass(const Window* w, const char* name) { return w && compareNoCase(w->cls->name, name) == 0; }

// What the focused control adds to its window's keys.
std::string controlHints(const Window* focus) {
    if (!focus || !focus->enabled()) return {};
    if (isClass(focus, "LISTBOX")) return "\u2191\u2193 Select  Ctrl+F Find";
    // A simple combo has its list always open, so the arrows select at once; the other kinds must
    // drop theirs first.
    if (isClass(focus, "COMBOBOX"))
        return (focus->style & 3) == CBS_SIMPLE ? "\u2191\u2193 Select  Ctrl+F Find" : "Alt+\u2193 List  Ctrl+F Find";
    if (isClass(focus, "BUTTON")) {
        const DWORD type = focus->style & BS_TYPEMASK;
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
            return "Space Tick";
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return "\u2191\u2193 Choose";
    }
    return {};
}

// "Key Action" pairs of `hints`.
std::vector<std::string> pairsOf(const std::string& hints) {
    std::vector<std::string> out;
    for (size_t at = 0; at < hints.size();) {
        size_t end = hints.find("  ", at);
        if (end == std::string::npos) end = hints.size();
        // Skips the empty piece that a run of four spaces would give.
        if (end > at) out.push_back(hints.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// `notice` at the right end of row `y`, when it fits; the column the hints
// must end before.
int paintNotice(Canvas& c, int y, const std::string& notice) {
    // At width 80 a notice of 30 columns starts at 49 and leaves column 79 free; the 47 returned
    // keeps two blank columns before it.
    const int width = columns(notice);
    if (notice.empty() || width + 2 > c.width()) return c.width() - 1;
    const int x = c.width() - 1 - width;
    c.text(x, y, notice, Look::Note);
    return x - 2;
}

}  // namespace

std::string keyHints(const Window* active, const Window* focus) {
    if (!active) return {};
    // The find line's keys are all there is while it is open.
    if (isClass(focus, kFindLineClass)) return kFindLineHints;
    // A focus left in another top-level window adds nothing to the active window's hints.
    std::string own = focus && topLevelOf(const_cast<Window*>(focus)) == active ? controlHints(focus) : "";
    if (own.empty()) return active->hints;
    return active->hints.empty() ? own : own + "  " + active->hints;
}

std::string wholeSelection(const Window* focus) {
    if (!focus || !focus->enabled()) return {};
    Window& w = *const_cast<Window*>(focus);
    if (isClass(focus, "LISTBOX")) return listBoxCutRow(w);
    if (isClass(focus, "COMBOBOX")) return comboBoxCutRow(w);
    return {};
}

void paintHints(Canvas& c, int y, const std::string& hints, const std::string& notice, const std::string& whole) {
    c.fill({0, y, c.width(), 1}, U' ', Look::Hint);
    // The notice goes first, since its place sets the limit for all that follows.
    const int right = paintNotice(c, y, notice);
    int x = 1;
    if (!whole.empty()) x += c.textCut(x, y, whole, Look::Hint, right - x) + 2;
    for (const std::string& pair : pairsOf(hints)) {
        const size_t space = pair.find(' ');
        const std::string key = pair.substr(0, space);
        // The action keeps its leading space, so the width needed counts it.
        const std::string action = space == std::string::npos ? "" : pair.substr(space);
        const int need = columns(key) + columns(action);
        // Stops at the first pair that does not fit, even if a later one is shorter.
        if (x + need > right) break;
        x += c.text(x, y, key, Look::HintKey);
        x += c.text(x, y, action, Look::Hint);
        x += 2;
    }
}

}  // namespace platform::ui
