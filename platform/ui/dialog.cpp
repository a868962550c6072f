// The dialog manager: dialogs from templates, the modal loop, and the one
// place that decides what a key means in a dialog.

#include "platform/ui/dialog.h"

#include <algorithm>

#include "platform/ui/controls/find_line.h"
#include "platform/ui/front_end.h"
#include "platform/ui/placement.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

// Opens dialogs, feeds them messages and closes them again. DialogBoxParamA lays out a template,
// creates the window hidden, fills it with controls and hands it to runModal, which pumps messages
// until EndDialog has marked the window, the window is gone or a quit arrives. Key presses pass
// through dialogMessage before they are dispatched, and messages to the dialog itself go through
// dialogProc, which asks the program's procedure first. These steps share state in Window: the
// ended mark and its result, the last focus, and the template's controls in template order.
// Program code may destroy a window during a message, so handles are looked up again at several
// points.
bool framed(const Window& w) { return !w.child(); }

// Whether `lp`, in the window's cells, is on the close box in the frame's
// top right corner.
bool onCloseBox(const Window& w, LPARAM lp) {
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    return framed(w) && (w.style & WS_SYSMENU) && y == 0 && x >= w.rect.w - 4 && x < w.rect.w - 1;
}

void paintDialog(Window& w, Canvas& c, const Rect& area) {
    if (framed(w)) {
        // Over its owner the window takes the rows it spans across the
        // owner's whole face, so that nothing of the owner shows cut beside
        // it; what lies above and below stays whole.
        if (w.owner && w.owner->visible() && framed(*w.owner)) {
            const Rect o = screenRect(w.owner);
            // One column at each side and the bottom row of the owner's border are kept. The fill
            // is one row taller than the dialog, unless the border comes first: with an owner of
            // 20 rows at row 0, a 12-row dialog at row 8 fills 11 rows, 8 to 18, not 13.
            c.fill({o.x + 1, area.y, o.w - 2, std::min(area.h + 1, o.y + o.h - 1 - area.y)}, U' ', Look::Window);
        }
        // Shaded after the owner's rows are blanked, as that fill would otherwise wipe the shadow
        // out.
        c.shade(shadowRight(area));
        c.shade(shadowBelow(area));
    }
    c.fill(area, U' ', Look::Window);
    if (!framed(w)) return;
    c.box(area, Look::Frame);
    if (!w.text.empty()) {
        // The caption and a blank on either side leave at least three columns of frame at each
        // end. In a width of 40, a caption of 10 columns has its blanks at offsets 14 and 25 and
        // its text from 15 to 24.
        int width = std::min(columns(w.text), area.w - 8);
        if (width > 0) {
            int x = area.x + (area.w - width - 2) / 2;
            c.put(x, area.y, U' ', Look::Frame);
            c.text(x + 1, area.y, w.text, Look::Caption, width);
            c.put(x + 1 + width, area.y, U' ', Look::Frame);
        }
    }
    // dialogProc tests for a click on these same three columns, so the two must change together.
    if (w.style & WS_SYSMENU) c.text(area.x + area.w - 4, area.y, "[x]", Look::Frame);
}

bool isPushButton(const Window* w) {
    if (!w || compareNoCase(w->cls->name, "BUTTON") != 0) return false;
    // Button types are numbers within the masked bits, not single flags, so they are compared
    // whole.
    DWORD t = w->style & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

bool isAutoRadio(const Window* w) {
    return w && compareNoCase(w->cls->name, "BUTTON") == 0 && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The default push button of `dlg` (the last one marked so), or null.
Window* defaultButton(Window* dlg) {
    Window* found = nullptr;
    // Direct children only: a default button inside a child dialog is not found from the outer
    // one.
    for (Window* c : dlg->children)
        if (isPushButton(c) && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) found = c;
    return found;
}

bool within(Window* w, Window* ancestor) {
    // A window counts as within itself. The walk follows parents, not owners.
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Presses the button `id` of `owner`: WM_COMMAND as a click would send it.
void press(Window* owner, int id, Window* button) {
    // A disabled button swallows the press, but a null one does not: the command is then sent with
    // a null lParam.
    if (button && !reallyEnabled(button)) return;
    SendMessageA(owner->handle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button ? button->handle : nullptr));
}

// Moves among the controls of one group (from a WS_GROUP control to the
// next), as the arrow keys do, wrapping within it.
void moveInGroup(Window* from, bool forward) {
    Window* parent = from->parent;
    if (!parent) return;
    auto& sib = parent->children;
    auto at = std::find(sib.begin(), sib.end(), from);
    if (at == sib.end()) return;
    size_t i = static_cast<size_t>(at - sib.begin());
    size_t first = i;
    while (first > 0 && !(sib[first]->style & WS_GROUP)) --first;
    // The group runs from first up to, but not including, last; without any WS_GROUP mark it is
    // the whole list of siblings.
    size_t last = i + 1;
    while (last < sib.size() && !(sib[last]->style & WS_GROUP)) ++last;
    size_t count = last - first;
    for (size_t step = 1; step < count; ++step) {
        // In a group at indexes 2 to 4, going forward from 4 gives 2 + (2 + 1) % 3 = 2, and going
        // back from 2 gives 2 + (0 + 2) % 3 = 4. As step stays below count, the search never comes
        // back to where it started.
        size_t k = first + (i - first + (forward ? step : count - step)) % count;
        Window* c = sib[k];
        if (!c->visible() || !c->enabled() || compareNoCase(c->cls->name, "STATIC") == 0) continue;
        SetFocus(c->handle);
        // Arrowing onto an auto radio button also chooses it, by the message that stands for a
        // click.
        if (isAutoRadio(c)) SendMessageA(c->handle, BM_CLICK, 0, 0);
        return;
    }
}

void collectTabStops(Window* dlg, std::vector<Window*>& out) {
    for (Window* c : dlg->children) {
        // A hidden or disabled child dialog is skipped with everything in it.
        if (!c->visible() || !c->enabled()) continue;
        // A child dialog is never a stop itself; its controls take its place in the order, which
        // is that of the children.
        if (c->dialog) {
            collectTabStops(c, out);
        } else if (c->style & WS_TABSTOP) {
            out.push_back(c);
        }
    }
}

void moveTab(Window* dlg, Window* from, bool backward) {
    std::vector<Window*> stops = tabStops(dlg);
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), from);
    size_t n = stops.size();
    size_t next;
    if (it == stops.end()) {
        next = backward ? n - 1 : 0;
    } else {
        size_t i = static_cast<size_t>(it - stops.begin());
        next = backward ? (i + n - 1) % n : (i + 1) % n;
    }
    // Each option with WS_TABSTOP is a stop of its own, in the template's order.
    SetFocus(stops[next]->handle);
}

LRESULT CALLBACK dialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = windowOf(h);
    if (!w) return 0;
    if (msg == WM_NOTIFY) w->msgResult = 0;
    INT_PTR r = w->dlgProc ? w->dlgProc(h, msg, wp, lp) : FALSE;
    w = windowOf(h);  // the procedure may have destroyed it
    if (!w) return r;
    if (r) return msg == WM_INITDIALOG ? r : w->msgResult;
    switch (msg) {
        case WM_CLOSE: SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return 0;
        case WM_SETFOCUS:
            if (windowOf(w->lastFocus)) SetFocus(w->lastFocus);
            else focusFirstTabStop(w);
            return 0;
        // The close box is a button too: the press takes the mouse, the
        // release on the box closes.
        case WM_LBUTTONDOWN:
            if (onCloseBox(*w, lp)) setCapture(h);
            else if (capture() == h) releaseCapture();  // a release that never came
            return 0;
        case WM_LBUTTONUP:
            if (capture() != h) return 0;
            releaseCapture();
            if (onCloseBox(*w, lp)) SendMessageA(h, WM_CLOSE, 0, 0);
            return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
    }
}

}  // namespace

void registerDialogClass() { registerSystemClass(kDialogClass, dialogProc, paintDialog); }

int desktopWidth() { return frontEnd() ? frontEnd()->width() : 80; }
int desktopHeight() { return frontEnd() ? frontEnd()->height() : 24; }

Window* dialogOf(Window* w) {
    // Starts at the parent, so a dialog passed in yields the dialog around it, not itself.
    for (Window* p = w ? w->parent : nullptr; p; p = p->parent)
        if (p->dialog) return p;
    return nullptr;
}

std::vector<Window*> tabStops(Window* dlg) {
    std::vector<Window*> out;
    collectTabStops(dlg, out);
    return out;
}

void focusFirstTabStop(Window* dlg) {
    std::vector<Window*> stops = tabStops(dlg);
    if (!stops.empty()) SetFocus(stops.front()->handle);
}

HWND createDialogWindow(const char* caption, DWORD style, DWORD exStyle, int clientW, int clientH, HWND parent,
                        bool asChild, Point at, DLGPROC proc, HINSTANCE instance) {
    registerDialogClass();
    Rect r;
    if (asChild) {
        r = {at.x, at.y, clientW, clientH};
        // A page's template is written disabled, as pages are; the sheet
        // shows it enabled and without a frame of its own.
        style = (style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_DISABLED)) | WS_CHILD;
    } else {
        // The sizes passed in are the client area's; a frame adds one cell on each side.
        r = placeIn(roomOver(windowOf(parent)), clientW + 2, clientH + 2);
        style &= ~static_cast<DWORD>(WS_CHILD);
    }
    // Shown only once its controls are in and initialised.
    HWND h = createWindow(exStyle, kDialogClass, caption, style & ~static_cast<DWORD>(WS_VISIBLE), r, parent, 0,
                          instance, nullptr);
    // The procedure is attached after createWindow returns, so it is not called for messages sent
    // during creation.
    if (Window* w = windowOf(h)) {
        w->dialog = true;
        w->dlgProc = proc;
    }
    return h;
}

void populateDialog(HWND dlg, const DialogTemplate& t, const DialogLayout& layout, LPARAM param) {
    Window* d = windowOf(dlg);
    if (!d) return;
    int inset = framed(*d) ? 1 : 0;
    for (int i = 0; i < t.controlCount; ++i) {
        const ControlTemplate& c = t.controls[i];
        Rect r = layout.controls[static_cast<size_t>(i)];
        r.x += inset;
        r.y += inset;
        HWND made =
            createWindow(c.exStyle, c.className, c.text, c.style | WS_CHILD, r, dlg, c.id, d->instance, nullptr);
        if (Window* m = windowOf(made)) m->units = {c.x, c.y, c.cx, c.cy};
        d->templateControls.push_back(made);
    }
    d->units = {t.x, t.y, t.cx, t.cy};
    std::vector<Window*> stops = tabStops(d);
    HWND first = stops.empty() ? nullptr : stops.front()->handle;
    if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && windowOf(dlg)) {
        // The procedure may have moved the focus itself; otherwise the first
        // tab stop gets it, as on the platform.
        Window* f = windowOf(GetFocus());
        if (!f || !within(f, d)) focusFirstTabStop(d);
    }
    if (Window* w = windowOf(dlg)) w->style |= WS_VISIBLE;
}

void applyLayout(HWND dlg, const DialogLayout& layout) {
    Window* d = windowOf(dlg);
    if (!d) return;
    const int inset = framed(*d) ? 1 : 0;
    for (size_t i = 0; i < d->templateControls.size() && i < layout.controls.size(); ++i) {
        Window* c = windowOf(d->templateControls[i]);
        // A control destroyed since keeps its slot, so those after it still match their
        // rectangles.
        if (!c) continue;
        Rect r = layout.controls[i];
        r.x += inset;
        r.y += inset;
        c->rect = r;
    }
    d->rect.w = layout.width + 2 * inset;
    d->rect.h = layout.height + 2 * inset;
    // Only a framed dialog is placed anew over its owner; a child dialog keeps its position and
    // takes just the new size.
    if (framed(*d)) d->rect = placeIn(roomOver(d->owner), d->rect.w, d->rect.h);
}

namespace {

// A dialog with a list takes what the desktop has beyond a standard 80 by
// 24, as far as the room lets it, into its lists; any other keeps its size.
DialogLayout grownInRoom(const DialogTemplate& t, const DialogLayout& l, const Rect& room) {
    bool lists = false;
    for (int i = 0; i < t.controlCount; ++i) lists = lists || growsWithRoom(t.controls[i]);
    if (!lists) return l;
    const int extraW = std::min(desktopWidth() - 80, room.w - 2 - l.width);
    const int extraH = std::min(desktopHeight() - 24, room.h - 2 - l.height);
    return grownLayout(t, l, std::max(0, extraW), std::max(0, extraH));
}

}  // namespace

DialogLayout layoutOver(const DialogTemplate& t, const Window* owner) {
    const Rect room = roomOver(owner);
    DialogLayout l = layoutDialog(t, room.w - 2, room.h - 2);
    if (l.width + 2 <= room.w && l.height + 2 <= room.h) return grownInRoom(t, l, room);
    return layoutDialog(t, desktopWidth() - 2, desktopHeight() - 2);
}

INT_PTR runModal(HWND dlg, HWND owner, bool (*hook)(HWND dlg, const MSG& msg)) {
    Window* d = windowOf(dlg);
    if (!d) return -1;
    // The owner passed in may be a control; the whole top-level window around it has to stop
    // taking input.
    Window* o = topLevelOf(windowOf(owner));
    // Remembered so that an owner that was disabled already, say by another modal dialog, is not
    // enabled when this one ends.
    bool ownerWasEnabled = o && o->enabled();
    HWND ownerFocus = GetFocus();
    if (o && ownerWasEnabled) EnableWindow(o->handle, FALSE);
    bringToTop(d);
    // Stays -1 when the window is destroyed without EndDialog or the loop is cut short by a quit.
    INT_PTR result = -1;
    for (;;) {
        // Looked up in every round, because the message just handled may have destroyed the
        // dialog.
        d = windowOf(dlg);
        if (!d) break;
        if (d->ended) {
            result = d->endResult;
            break;
        }
        MSG msg;
        if (!nextMessage(msg)) {
            // The quit is posted again so that the loop outside this one ends too.
            repostQuit(static_cast<int>(msg.wParam));
            break;
        }
        // The hook sees each message first; true means it has dealt with it, and neither the
        // dialog keys nor the control get it.
        if (hook && hook(dlg, msg)) continue;
        if (!dialogMessage(dlg, msg)) dispatch(msg);
    }
    // Enabled before the dialog is destroyed, so that the owner can take the activation and the
    // focus back.
    if (o && ownerWasEnabled) EnableWindow(o->handle, TRUE);
    DestroyWindow(dlg);
    // The focus goes back to where it was in the owner before.
    HWND back = o && windowOf(o->lastFocus) ? o->lastFocus : ownerFocus;
    if (windowOf(back)) SetFocus(back);
    return result;
}

bool dialogMessage(HWND dlg, MSG& msg) {
    Window* d = windowOf(dlg);
    Window* t = windowOf(msg.hwnd);
    // Only key presses aimed at the dialog or something inside it are handled; a false return
    // leaves the message to be dispatched as usual.
    if (!d || !t || !within(t, d) || msg.message != WM_KEYDOWN) return false;
    int vk = static_cast<int>(msg.wParam);
    // Tested before the control is asked, so Ctrl+F works even where a control wants all keys.
    // When no find line opens, the key goes on as any other.
    if (vk == 'F' && ctrlDown() && !altDown() && openFindLine(d)) return true;
    // The control gets the message itself, so its answer may depend on the key. The dialog is not
    // asked about its own keys.
    LRESULT code = t != d ? SendMessageA(t->handle, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (vk) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            moveTab(d, t == d ? nullptr : t, shiftDown());
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // A list box answers DLGC_WANTARROWS, so arrows there move its selection instead of
            // leaving for the next control of the group.
            if ((code & DLGC_WANTARROWS) || t == d) return false;
            moveInGroup(t, vk == VK_RIGHT || vk == VK_DOWN);
            return true;
        case VK_RETURN: {
            // A closed drop-down list opens on Enter (an open one takes all
            // keys itself); then the focused push button, else the default
            // one, else IDOK.
            if (compareNoCase(t->cls->name, "COMBOBOX") == 0 && (t->style & 3) == CBS_DROPDOWNLIST) {
                SendMessageA(t->handle, CB_SHOWDROPDOWN, TRUE, 0);
                return true;
            }
            if (isPushButton(t)) {
                // The command goes to the button's own parent, which is the child dialog when the
                // button sits in one, not d.
                press(t->parent, t->id, t);
                return true;
            }
            // A disabled default button still ends the search: press then does nothing, and IDOK
            // is not tried. Without a default, IDOK is sent even if no control has that id.
            Window* def = defaultButton(d);
            if (def) press(def->parent, def->id, def);
            else press(d, IDOK, windowOf(GetDlgItem(dlg, IDOK)));
            return true;
        }
        // Passing no button skips the enabled check, so Escape cancels even when the Cancel button
        // is disabled or absent.
        case VK_ESCAPE: press(d, IDCANCEL, nullptr); return true;
        case VK_F1: {
            HELPINFO hi{};
            hi.cbSize = sizeof hi;
            hi.iContextType = HELPINFO_WINDOW;
            hi.iCtrlId = t->id;
            hi.hItemHandle = t->handle;
            // SendMessageA returns only when the message is handled, so a structure on the stack
            // is enough.
            SendMessageA(t->handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            return true;
        }
        default: return false;
    }
}

}  // namespace platform::ui

using namespace platform::ui;

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
    const DialogTemplate* t = findDialog(lpTemplateName);
    if (!t || !frontEnd()) return -1;  // nothing modal can be shown without a front end
    DialogLayout l = layoutOver(*t, windowOf(hWndParent));
    HWND dlg = createDialogWindow(t->caption, t->style, t->exStyle, l.width, l.height, hWndParent, false, {},
                                  lpDialogFunc, hInstance);
    if (!dlg) return -1;
    if (Window* w = windowOf(dlg)) {
        w->hints = "Tab Field  Enter OK  Esc Cancel";
        // Keeps the handle rather than the window, which may be gone by the time this runs; the
        // template must outlive the dialog.
        w->relayout = [dlg, t] {
            if (Window* d = windowOf(dlg)) applyLayout(dlg, layoutOver(*t, d->owner));
        };
    }
    // EndDialog may be called as early as WM_INITDIALOG: runModal checks the mark before it waits
    // for a message and returns that result at once.
    populateDialog(dlg, *t, l, dwInitParam);
    return runModal(dlg, hWndParent);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
    Window* w = windowOf(hDlg);
    if (!w || !w->dialog) return FALSE;
    // Only marks the dialog. runModal destroys it when its loop comes round, so the calling
    // procedure can go on using the window; if called twice, the later result counts.
    w->ended = true;
    w->endResult = nResult;
    return TRUE;
}
