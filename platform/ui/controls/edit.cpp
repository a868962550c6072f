// EDIT: a one-line text field. A multi-line edit is shown and edited as a
// single line too; the program has none that needs more.
#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/line_edit.h"

namespace platform::ui {

namespace {

struct EditState : ControlState {
    LineEdit field{nullptr};
};

// The field bound to the window's text, its options and width as the
// style and rectangle say now (both may be changed from outside).
LineEdit& fieldOf(Window& w) {
    LineEdit& f = controlState<EditState>(w).field;
    f.rebind(&w.text);
    f.options.autoScroll = (w.style & ES_AUTOHSCROLL) != 0;
    f.options.number = (w.style & ES_NUMBER) != 0;
    f.options.password = (w.style & ES_PASSWORD) != 0;
    f.options.readOnly = (w.style & ES_READONLY) != 0;
    f.options.upper = (w.style & ES_UPPERCASE) != 0;
    f.options.lower = (w.style & ES_LOWERCASE) != 0;
    f.width = w.rect.w > 0 ? w.rect.w : 1;
    return f;
}

// Tells the parent what an edit by the user came to. A refused character
// is only not taken, as the platform does (it beeps, where it can).
void report(Window& w, EditResult r) {
    if (r == EditResult::Changed) notifyParent(w, EN_CHANGE);
    else if (r == EditResult::Full) notifyParent(w, EN_MAXTEXT);
}

}  // namespace

LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    LineEdit& f = fieldOf(*w);
    switch (msg) {
        case WM_CREATE: f.setText(std::string(w->text)); return 0;
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT:
            // Cut at the limit, so that the field shows what it holds.
            f.setText(lp ? reinterpret_cast<LPCSTR>(lp) : "");
            notifyParent(*w, EN_CHANGE);
            return TRUE;
        case WM_CHAR:
            // Control characters (Backspace, Tab, Enter) come as keys, not text.
            if (!reallyEnabled(w) || wp < 0x20 || wp == 0x7f) return 0;
            report(*w, f.type(static_cast<char32_t>(wp)));
            return 0;
        case WM_KEYDOWN:
            if (!reallyEnabled(w)) return 0;
            if (wp == VK_BACK) report(*w, f.backspace());
            else if (wp == VK_DELETE) report(*w, f.deleteForward());
            else f.moveKey(static_cast<int>(wp));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!reallyEnabled(w)) return 0;
            // Where the click fell in the field as it was drawn, before the
            // focus scrolls it.
            size_t pos = f.positionAt(mousePoint(lp).x, hasFocus(*w));
            SetFocus(h);
            if ((w = windowOf(h))) fieldOf(*w).setCaret(pos);
            return 0;
        }
        case WM_SETFOCUS:
            f.setCaret(f.caret());  // back into view
            notifyParent(*w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: notifyParent(*w, EN_KILLFOCUS); return 0;
        case EM_LIMITTEXT:
            // A text longer than the new limit is cut to it at once; the
            // parent hears of that as of any text set from outside.
            if (f.setLimit(wp)) notifyParent(*w, EN_CHANGE);
            return 0;
        case EM_SETREADONLY:
            // The style is what the field reads its options from.
            w->style = wp ? (w->style | ES_READONLY) : (w->style & ~static_cast<DWORD>(ES_READONLY));
            return TRUE;
        case EM_GETLIMITTEXT: return f.limit() ? static_cast<LRESULT>(f.limit()) : 0x7FFFFFFE;
        case EM_SETSEL: {
            // No selections: the caret goes to the end of the range; a start
            // of -1 only drops the (absent) selection.
            if (static_cast<int>(wp) == -1) return 0;
            LONG_PTR end = lp;
            f.setCaret(end < 0 ? f.text().size() : static_cast<size_t>(end));
            return 0;
        }
        case EM_GETSEL: {
            DWORD at = static_cast<DWORD>(f.caret());
            if (wp) *reinterpret_cast<DWORD*>(wp) = at;
            if (lp) *reinterpret_cast<DWORD*>(lp) = at;
            return at > 0xFFFF ? -1 : MAKELONG(at, at);
        }
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

void paintEdit(Window& w, Canvas& c, const Rect& area) {
    if (area.w <= 0 || area.h <= 0) return;
    const bool focused = hasFocus(w);
    const Look look = !reallyEnabled(&w) ? Look::Disabled : focused ? Look::FieldFocused : Look::Field;
    c.fill(area, U' ', look);
    fieldOf(w).paint(c, area, look, focused);
}

}  // namespace platform::ui
