// The platform's own window classes, registered on first use.
#include "platform/ui/controls/controls.h"

#include "platform/ui/controls/find_line.h"

namespace platform::ui {

std::string withoutMnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // Skipping the second `&` keeps it from being read as a new marker: "&&&File" gives
            // "&File". A lone `&` at the very end is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

void registerBuiltinClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made from within one of them returns at once.
    done = true;
    registerSystemClass("STATIC", staticProc, paintStatic);
    registerSystemClass("BUTTON", buttonProc, paintButton);
    registerSystemClass("EDIT", editProc, paintEdit);
    registerSystemClass("LISTBOX", listBoxProc, paintListBox);
    registerSystemClass("COMBOBOX", comboBoxProc, paintComboBox);
    // openFindLine creates its window by this same constant.
    registerSystemClass(kFindLineClass, findLineProc, paintFindLine);
}

}  // namespace platform::ui
