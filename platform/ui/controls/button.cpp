// BUTTON: push buttons, check boxes, radio buttons and group boxes, told
// apart by the type bits of the style.
#include <algorithm>

#include "platform/ui/controls/controls.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    // Drawn pushed in: held down by the mouse with the pointer on it, or
    // told so by BM_SETSTATE.
    bool pushed = false;
};

enum class Kind { Push, Check, Radio, Group };

DWORD typeOf(const Window& w) { return w.style & BS_TYPEMASK; }

Kind kindOf(DWORD type) {
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        default: return Kind::Push;  // BS_PUSHBUTTON, BS_DEFPUSHBUTTON and the kinds not drawn here
    }
}

bool isRadio(const Window* w) {
    return compareNoCase(w->cls->name, "BUTTON") == 0 && kindOf(typeOf(*w)) == Kind::Radio;
}

// The check state a click leaves: the auto kinds change themselves, the
// others only tell their parent and let it decide.
UINT checkAfterClick(DWORD type, UINT check) {
    switch (type) {
        case BS_AUTOCHECKBOX: return check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        case BS_AUTO3STATE: return (check + 1) % 3;
        case BS_AUTORADIOBUTTON: return BST_CHECKED;
        default: return check;
    }
}

// The check state BM_SETCHECK may give a button: only 3-state boxes know
// the indeterminate one; push buttons and group boxes have none.
UINT acceptedCheck(DWORD type, WPARAM wanted) {
    switch (kindOf(type)) {
        case Kind::Check:
            if (type == BS_3STATE || type == BS_AUTO3STATE)
                return wanted > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wanted);
            return wanted ? BST_CHECKED : BST_UNCHECKED;
        case Kind::Radio: return wanted ? BST_CHECKED : BST_UNCHECKED;
        default: return BST_UNCHECKED;
    }
}

// Clears every radio button of `w`'s group but `w`: the siblings from the
// nearest WS_GROUP one at or before it up to the next WS_GROUP one.
void clearRestOfGroup(Window& w) {
    if (!w.parent) return;
    std::vector<Window*> sib = w.parent->children;  // a handler below may change the list
    auto at = std::find(sib.begin(), sib.end(), &w);
    if (at == sib.end()) return;
    auto first = at;
    while (first != sib.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != sib.end() && !((*last)->style & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it)
        if (*it != &w && windowOf((*it)->handle) && isRadio(*it))
            SendMessageA((*it)->handle, BM_SETCHECK, BST_UNCHECKED, 0);
}

// What a click, Space or BM_CLICK does: change the check of an auto kind,
// then tell the parent. Group boxes and disabled buttons do nothing.
void click(Window& w) {
    const DWORD type = typeOf(w);
    if (kindOf(type) == Kind::Group || !reallyEnabled(&w)) return;
    ButtonState& s = controlState<ButtonState>(w);
    const UINT after = checkAfterClick(type, s.check);
    if (type == BS_AUTORADIOBUTTON) clearRestOfGroup(w);
    s.check = after;
    notifyParent(w, BN_CLICKED);
}

bool inside(const Window& w, LPARAM lp) {
    const Point p = mousePoint(lp);
    return p.x >= 0 && p.y >= 0 && p.x < w.rect.w && p.y < w.rect.h;
}

void letGo(Window& w, LPARAM lp) {
    if (capture() != w.handle) return;
    releaseCapture();
    controlState<ButtonState>(w).pushed = false;
    // A page changed by a key while the button was held hides it: no click.
    if (inside(w, lp) && reallyVisible(&w)) click(w);
}

// The press only takes the mouse and shows the button pushed: the click is
// the release on it, so a press that slides off does nothing, and a button
// that ends the program does so after the release was read, which then
// cannot reach the shell.
void press(HWND h, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w || kindOf(typeOf(*w)) == Kind::Group || !reallyEnabled(w)) return;
    if (!inside(*w, lp)) {
        // Still held after a release that never came: this press is elsewhere.
        letGo(*w, lp);
        return;
    }
    SetFocus(h);
    // Where taking the focus opened a window or moved it on, the press is over.
    if (!(w = windowOf(h)) || GetFocus() != h) return;
    setCapture(h);
    controlState<ButtonState>(*w).pushed = true;
}

LRESULT dialogCode(DWORD type) {
    switch (kindOf(type)) {
        case Kind::Push: return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case Kind::Check: return DLGC_BUTTON;
        case Kind::Group: return DLGC_STATIC;
    }
    return 0;
}

bool pushed(Window& w) { return controlState<ButtonState>(w).pushed && reallyEnabled(&w); }

// Pushed in, a button is sunken and its label one cell to the right.
void paintPush(Window& w, Canvas& c, const Rect& area, bool disabled, bool focused) {
    const bool isDefault = typeOf(w) == BS_DEFPUSHBUTTON;
    const bool in = pushed(w);
    const Look look = disabled ? Look::Disabled
        : in                   ? Look::Sunken
        : focused              ? Look::ButtonFocused
        : isDefault            ? Look::ButtonDefault
                               : Look::Button;
    c.fill(area, U' ', look);
    const int row = area.y + (area.h - 1) / 2;
    // Marks at the edges tell focus and default apart without colours:
    // [ OK ] has the focus, < OK > is the default while the focus is elsewhere.
    const std::string label = withoutMnemonics(w.text);
    if (columns(label) > area.w - 2) {
        // Too narrow for the marks: the label matters more; the focus then
        // shows by an underline.
        const int width = std::min(columns(label), area.w);
        c.textCut(area.x + (area.w - width) / 2, row, label, look, area.w);
        if (focused) c.underline(area.x + (area.w - width) / 2, row, width);
        return;
    }
    if (area.w >= 2 && (focused || isDefault)) {
        c.put(area.x, row, focused ? U'[' : U'<', look);
        c.put(area.x + area.w - 1, row, focused ? U']' : U'>', look);
    }
    const int inner = std::max(0, area.w - 2);
    const int width = std::min(columns(label), inner);
    const int shift = in && (inner - width) / 2 + width < inner ? 1 : 0;
    c.textCut(area.x + 1 + (inner - width) / 2 + shift, row, label, look, inner - shift);
}

void paintCheckOrRadio(Window& w, Canvas& c, const Rect& area, bool disabled, bool focused) {
    const UINT check = controlState<ButtonState>(w).check;
    const char* mark = kindOf(typeOf(w)) == Kind::Radio ? (check ? "(*)" : "( )")
        : check == BST_INDETERMINATE                    ? "[-]"
        : check                                         ? "[x]"
                                                        : "[ ]";
    // Held down by the mouse, the mark is sunken.
    const Look look = disabled ? Look::Disabled : pushed(w) ? Look::Sunken : Look::Text;
    const Look labelLook = disabled ? Look::Disabled : focused ? Look::ButtonFocused : Look::Text;
    const std::string label = withoutMnemonics(w.text);
    const int labelWidth = std::max(0, area.w - 4);
    int markX = area.x, labelX = area.x + 4;
    if (w.style & BS_LEFTTEXT) markX = area.x + area.w - 3, labelX = area.x;
    c.text(markX, area.y, mark, look, std::min(3, area.w));
    int used = c.textCut(labelX, area.y, label, labelLook, labelWidth);
    if (focused) c.underline(labelX, area.y, std::max(used, 1));
}

void paintGroup(Window& w, Canvas& c, const Rect& area, bool disabled) {
    const Look look = disabled ? Look::Disabled : Look::Text;
    // Only the frame: the controls inside are siblings and draw themselves.
    c.box(area, look);
    const std::string label = withoutMnemonics(w.text);
    if (!label.empty() && area.w > 4) c.text(area.x + 1, area.y, " " + label + " ", look, area.w - 2);
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    const DWORD type = typeOf(*w);
    switch (msg) {
        case WM_CREATE: controlState<ButtonState>(*w); return 0;
        case WM_GETDLGCODE: return dialogCode(type);
        case WM_CHAR:
            if (wp == ' ') click(*w);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: press(h, lp); return 0;
        case WM_MOUSEMOVE:
            if (capture() == h) controlState<ButtonState>(*w).pushed = inside(*w, lp);
            return 0;
        case WM_LBUTTONUP: letGo(*w, lp); return 0;
        case WM_KILLFOCUS:
            // A press that loses the focus (a window opened over it) is given up.
            if (capture() == h) letGo(*w, MAKELPARAM(-1, -1));
            if (w->style & BS_NOTIFY) notifyParent(*w, BN_KILLFOCUS);
            return 0;
        case BM_CLICK: click(*w); return 0;
        case BM_GETCHECK:
        case BM_GETSTATE: return controlState<ButtonState>(*w).check;
        case BM_SETCHECK: controlState<ButtonState>(*w).check = acceptedCheck(type, wp); return 0;
        case BM_SETSTATE: controlState<ButtonState>(*w).pushed = wp != 0; return 0;
        case BM_SETSTYLE:
            // Only the type changes: the dialog manager moves the default mark
            // with it and expects BS_NOTIFY and the like to stay.
            w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
            return 0;
        case WM_SETFOCUS:
            if (w->style & BS_NOTIFY) notifyParent(*w, BN_SETFOCUS);
            return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

void paintButton(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    const bool disabled = !reallyEnabled(&w);
    const bool focused = hasFocus(w);
    switch (kindOf(typeOf(w))) {
        case Kind::Push: paintPush(w, c, area, disabled, focused); break;
        case Kind::Check:
        case Kind::Radio: paintCheckOrRadio(w, c, area, disabled, focused); break;
        case Kind::Group: paintGroup(w, c, area, disabled); break;
    }
}

}  // namespace platform::ui
