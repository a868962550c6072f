// The platform's built-in control classes: what controls.cpp registers, and
// the small helpers the control files share. Only the controls include this,
// and tests that check what a control draws.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window_manager.h"

namespace platform::ui {

// Window procedures and paint functions of the built-in classes, one pair
// per control file.
LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintStatic(Window& w, Canvas& c, const Rect& area);
// Splits `text` into the lines a label of `width` columns shows: at line
// breaks, and, when `wrap`, at the last space that fits (a word longer than
// the width is broken inside). Without `wrap` each line is only cut later.
// paintStatic draws these, wrapping a label taller than one row.
std::vector<std::string> labelLines(std::string_view text, int width, bool wrap);
LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintButton(Window& w, Canvas& c, const Rect& area);
LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintEdit(Window& w, Canvas& c, const Rect& area);
LRESULT CALLBACK listBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintListBox(Window& w, Canvas& c, const Rect& area);
LRESULT CALLBACK comboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintComboBox(Window& w, Canvas& c, const Rect& area);
LRESULT CALLBACK findLineProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void paintFindLine(Window& w, Canvas& c, const Rect& area);

// What the find line needs of the lists it searches: a list box's or combo
// box's items and selection, and the selection moved to `index` as the
// user's keys would move it (the parent told, the item brought into view;
// an open drop-down's highlight).
struct ListModel;
ListModel* listBoxModel(Window& w);
void listBoxChoose(Window& w, int index);
ListModel* comboBoxModel(Window& w);
void comboBoxChoose(Window& w, int index);

// The whole text of the row a list shows selected (an open drop-down's
// highlighted one, a closed drop-down list's own row), where it shows cut;
// empty where it shows whole or nothing is selected. The hint line shows it.
std::string listBoxCutRow(Window& w);
std::string comboBoxCutRow(Window& w);

// The list a combo box shows (a simple combo's always, a drop-down's while
// open), for a front end that draws it itself: where it lies relative to
// the control, its first row in view and the highlighted item (-1: none).
struct ComboListShown {
    bool shown = false;
    Rect rect;
    int top = 0;
    int hot = -1;
};
ComboListShown comboListShown(Window& w);

// The control's own state, made on first use. WM_CREATE makes it; making it
// lazily as well keeps a control sane if it is sent a message before that.
template <class T>
T& controlState(Window& w) {
    if (!w.state) w.state = std::make_unique<T>();
    return *w.stateAs<T>();
}

inline bool hasFocus(const Window& w) { return GetFocus() == w.handle; }

// A label as drawn: each `&` that marks a mnemonic dropped, `&&` kept as one `&`.
std::string withoutMnemonics(std::string_view text);

// The mouse position of a WM_*BUTTON* message, relative to the control;
// negative when the control holds the capture and the pointer is above or
// left of it.
inline Point mousePoint(LPARAM lp) { return {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}; }

}  // namespace platform::ui
