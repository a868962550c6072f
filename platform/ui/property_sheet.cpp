// PropertySheetA: a modal dialog of pages behind a row of tabs, with OK,
// Cancel, Apply and Help. Pages are made when first shown. One Apply or OK
// round is one registry batch: every page made so far saves into it, and it
// is written whole or not at all.

#include "platform/ui/property_sheet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/seams/store_hooks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/placement.h"
#include "platform/ui/sheet_changes.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

constexpr int kTabsId = 0x3020;
constexpr int kApplyId = 0x3021;  // the platform's id of the Apply button

struct Sheet {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    std::vector<PROPSHEETPAGEA> pages;  // the caller's records, copied
    std::vector<const DialogTemplate*> templates;
    std::vector<DialogLayout> layouts;
    std::vector<std::string> titles;
    std::vector<HWND> made;  // null until the page is first shown
    int current = -1;
    Point pageAt;  // the pages' place in the sheet
    HWND tabs = nullptr, apply = nullptr, help = nullptr;
    std::vector<HWND> buttons;  // OK, Cancel, Apply when there is one, Help
    std::string caption;
    bool applied = false;                     // some round was saved
    bool querying = false;                    // a review round runs: the pages' saves are no change of the user's
    ChangedPages changed;                     // the pages whose edits a Cancel would discard
    PFNPROPSHEETCALLBACK callback = nullptr;  // with PSH_USECALLBACK
};

Sheet* sheetOf(HWND h) { return reinterpret_cast<Sheet*>(GetWindowLongPtrA(h, DWLP_USER)); }

LRESULT notifyPage(Sheet& s, int i, UINT code, LPARAM param) {
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = param;
    return SendMessageA(s.made[static_cast<size_t>(i)], WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

bool isClass(const Window& w, const char* name) { return w.cls && compareNoCase(w.cls->name, name) == 0; }

// A control of a read-only sheet's page: it shows what it holds and changes
// none of it. A simple combo box keeps its list, to be browsed and searched.
void lockControl(Window& w) {
    if (isClass(w, "EDIT")) SendMessageA(w.handle, EM_SETREADONLY, TRUE, 0);
    else if (isClass(w, "BUTTON") && (w.style & BS_TYPEMASK) != BS_GROUPBOX) EnableWindow(w.handle, FALSE);
    else if (isClass(w, "COMBOBOX") && (w.style & CBS_DROPDOWNLIST) != CBS_SIMPLE)  // the kind's two bits
        EnableWindow(w.handle, FALSE);
}

// After the page's own start, which may have set its controls up.
void lockPage(HWND page) {
    if (Window* p = windowOf(page))
        for (Window* c : p->children) lockControl(*c);
}

bool makePage(Sheet& s, int i) {
    auto& p = s.pages[static_cast<size_t>(i)];
    if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback && !p.pfnCallback(nullptr, PSPCB_CREATE, &p)) return false;
    const DialogTemplate* t = s.templates[static_cast<size_t>(i)];
    const DialogLayout& l = s.layouts[static_cast<size_t>(i)];
    HWND page = createDialogWindow(t->caption, t->style, t->exStyle, l.width, l.height, s.hwnd, true, s.pageAt,
                                   p.pfnDlgProc, p.hInstance);
    if (!page) return false;
    s.made[static_cast<size_t>(i)] = page;
    // In the Tab order a page comes right after the tabs, before the buttons.
    auto& kids = windowOf(s.hwnd)->children;
    Window* pw = windowOf(page);
    kids.erase(std::find(kids.begin(), kids.end(), pw));
    kids.insert(std::find(kids.begin(), kids.end(), windowOf(s.tabs)) + 1, pw);
    populateDialog(page, *t, l, reinterpret_cast<LPARAM>(&p));
    if (s.flags & PSH_READONLY) lockPage(page);
    return true;
}

// Apply is enabled exactly while some page is changed.
void updateApply(Sheet& s) {
    const bool on = s.changed.any();
    // The focus must not stay on a button being disabled.
    if (!on && s.apply && GetFocus() == s.apply) SetFocus(GetDlgItem(s.hwnd, IDOK));
    EnableWindow(s.apply, on);
}

// PSM_CHANGED and PSM_UNCHANGED: wParam is the page.
void markPage(Sheet& s, WPARAM page, bool changed) {
    if (s.flags & PSH_READONLY) return;  // nothing of it would be saved
    auto at = std::find(s.made.begin(), s.made.end(), reinterpret_cast<HWND>(page));
    if (at == s.made.end() || !*at) return;
    s.changed.mark(static_cast<size_t>(at - s.made.begin()), changed);
    updateApply(s);
}

void updateHelp(Sheet& s) {
    bool has =
        (s.flags & PSH_HASHELP) || (s.current >= 0 && (s.pages[static_cast<size_t>(s.current)].dwFlags & PSP_HASHELP));
    EnableWindow(s.help, has);
}

void selectPage(Sheet& s, int i) {
    if (i == s.current || i < 0 || i >= static_cast<int>(s.pages.size())) return;
    HWND focus = GetFocus();
    if (s.current >= 0 && s.made[static_cast<size_t>(s.current)]) {
        // A page may keep the focus by refusing to be left.
        if (notifyPage(s, s.current, PSN_KILLACTIVE, 0)) return;
        ShowWindow(s.made[static_cast<size_t>(s.current)], SW_HIDE);
    }
    if (!s.made[static_cast<size_t>(i)] && !makePage(s, i)) {
        if (s.current >= 0) ShowWindow(s.made[static_cast<size_t>(s.current)], SW_SHOW);
        return;
    }
    s.current = i;
    HWND page = s.made[static_cast<size_t>(i)];
    ShowWindow(page, SW_SHOW);
    SendMessageA(s.tabs, kTabSetCurrent, static_cast<WPARAM>(i), 0);
    notifyPage(s, i, PSN_SETACTIVE, 0);
    updateHelp(s);
    // Changed from the tabs, the page leaves the focus there, though a page
    // made just now took it as any new dialog does.
    if (focus == s.tabs && windowOf(focus)) SetFocus(s.tabs);
    else focusFirstTabStop(windowOf(page));
}

constexpr int kButtonW = 10, kButtonGap = 2;
// The pages take the columns of a standard terminal, or less when it is
// narrower, and the rows they are given; a larger one gives its extra room
// to their lists, up to the roomiest, past which the sheet stays its size,
// centred.
constexpr int kStandardW = 80, kStandardH = 24;
constexpr int kRoomiestW = 160, kRoomiestH = 60;

// Each page grown to the sheet's room beyond the standard terminal: as wide
// as the widest page and the extra columns, and on a taller terminal all of
// the `rows` given to pages, so that every page's lists reach the sheet's
// edges.
void growPages(Sheet& s, int width, int height, int rows) {
    const int extraW = std::max(0, std::min(width, kRoomiestW) - kStandardW);
    int pageW = 0;
    for (auto& l : s.layouts) pageW = std::max(pageW, l.width);
    for (size_t i = 0; i < s.layouts.size(); ++i) {
        DialogLayout& l = s.layouts[i];
        const int dh = height > kStandardH ? rows - l.height : 0;
        l = grownLayout(*s.templates[i], l, extraW ? pageW + extraW - l.width : 0, dh);
    }
}

// Lays the sheet out for the desktop as it is now: the pages as roomy as
// they fit, the buttons a cell in from the frame; and, when the pages can
// be made to fit without them, a free row below the buttons and the
// desktop's last row for the key hints. Used at the start and on every
// resize, on the windows made so far.
void layoutSheet(Sheet& s) {
    const int width = desktopWidth(), height = desktopHeight();
    // Tried from the roomiest; when nothing fits, the last try stands and
    // the desktop says it is too small.
    int margin = 0, hintRow = 0;
    const auto fitsWith = [&](int hint, int gapRow) {
        // frame, tabs, buttons
        const int maxW = std::min(width, kStandardW) - 2, maxH = std::min(height, kRoomiestH) - hint - 4 - gapRow;
        margin = gapRow, hintRow = hint;
        s.layouts.clear();
        bool fits = true;
        for (const DialogTemplate* t : s.templates) {
            s.layouts.push_back(layoutDialog(*t, maxW, maxH));
            fits = fits && s.layouts.back().width <= maxW && s.layouts.back().height <= maxH;
        }
        return fits;
    };
    if (fitsWith(1, 1)) growPages(s, width, height, std::min(height, kRoomiestH) - 6);
    else (void)(fitsWith(1, 0) || fitsWith(0, 0));
    int pageW = 0, pageH = 0;
    for (auto& l : s.layouts) pageW = std::max(pageW, l.width), pageH = std::max(pageH, l.height);
    int tabsW = 0;
    for (auto& t : s.titles) tabsW += columns(t) + 3;
    const int buttonsW = static_cast<int>(s.buttons.size()) * (kButtonW + kButtonGap) - kButtonGap;
    const int clientW = std::max({pageW, buttonsW + 2, tabsW, columns(s.caption) + 8});
    const int clientH = pageH + 2 + margin;
    if (Window* w = windowOf(s.hwnd)) w->rect = placeIn(desktopRoom(hintRow != 0), clientW + 2, clientH + 2);
    if (Window* t = windowOf(s.tabs)) t->rect = {1, 1, clientW, 1};
    s.pageAt = {1 + (clientW - pageW) / 2, 2};
    for (size_t i = 0; i < s.made.size(); ++i) {
        if (!s.made[i]) continue;
        applyLayout(s.made[i], s.layouts[i]);
        if (Window* p = windowOf(s.made[i])) p->rect.x = s.pageAt.x, p->rect.y = s.pageAt.y;
    }
    // The buttons on the last row, to the right, in the platform's order.
    int x = clientW - buttonsW;
    for (HWND b : s.buttons) {
        if (Window* w = windowOf(b)) w->rect = {x, 1 + pageH + 1, kButtonW, 1};
        x += kButtonW + kButtonGap;
    }
}

// PSCB_APPLYING: the owner may still ask something before the commit. The
// quit OK's pages asked for waits meanwhile, or it would end the question's
// own loop before an answer.
bool ownerLetsCommit(Sheet& s, bool ok) {
    if (!s.callback) return true;
    const QuitState asked = quitState();
    setQuitState({});
    const bool commit = s.callback(s.hwnd, PSCB_APPLYING, ok ? 1 : 0) == 0;
    setQuitState(asked);
    return commit;
}

// One Apply (ok false) or OK (ok true) round. True when it was saved.
bool applyRound(Sheet& s, bool ok) {
    QuitState before = quitState();
    platform::seams::storeBeginBatch();
    int refused = -1;
    LRESULT answer = PSNRET_NOERROR;
    for (size_t i = 0; i < s.made.size(); ++i) {
        if (!s.made[i]) continue;  // never shown: nothing of it is saved
        answer = notifyPage(s, static_cast<int>(i), PSN_APPLY, ok ? 1 : 0);
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
            refused = static_cast<int>(i);
            break;
        }
    }
    std::string why;
    if (refused >= 0) {
        platform::seams::storeRollbackBatch();
        why = "the " + s.titles[static_cast<size_t>(refused)] + " page did not accept its settings";
        if (answer == PSNRET_INVALID) selectPage(s, refused);
    } else if (!ownerLetsCommit(s, ok)) {
        // The owner took the round back (a question answered Cancel): as if
        // it had never been asked for.
        platform::seams::storeRollbackBatch();
        setQuitState(before);
        return false;
    } else if (LONG e = platform::seams::storeCommitBatch()) {
        why = platform::seams::storeErrorText(e);
    }
    if (why.empty()) {
        s.applied = true;
        s.changed.clear();
        updateApply(s);
        if (s.callback) s.callback(s.hwnd, PSCB_APPLIED, ok ? 1 : 0);
        return true;
    }
    // Nothing of the round was written: a quit asked for during it is void,
    // and the sheet stays as it is, every edit in place.
    setQuitState(before);
    std::string text = "The configuration was not saved: " + why + ".";
    MessageBoxA(s.hwnd, text.c_str(), "Registry Error", MB_ICONERROR);
    return false;
}

// Every page made so far writes what an Apply would; false when one refused.
bool queryPages(Sheet& s) {
    for (size_t i = 0; i < s.made.size(); ++i) {
        if (!s.made[i]) continue;
        LRESULT answer = notifyPage(s, static_cast<int>(i), PSN_QUERYCHANGES, 0);
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    return true;
}

// An Apply round that hands its changes to `fn` and writes none of them. The
// sheet stays exactly as it was: no page is selected, no quit asked for.
bool queryRound(Sheet& s, REGCHANGEPROCA fn, LPVOID context) {
    if (s.flags & PSH_READONLY) return true;  // an OK writes nothing: there is nothing to list
    QuitState before = quitState();
    s.querying = true;
    // A batch that could not begin is still ended, as any batch.
    bool ok = platform::seams::storeBeginBatch() == ERROR_SUCCESS && queryPages(s) &&
        platform::seams::storePendingChanges(fn, context) == ERROR_SUCCESS;
    platform::seams::storeRollbackBatch();
    s.querying = false;
    setQuitState(before);
    return ok;
}

// Cancel, Esc and the close box: with pages changed, only once the user
// agrees to lose their edits. No leaves the sheet as it was.
void cancel(Sheet& s) {
    if (s.changed.any()) {
        const std::string question = s.changed.discardQuestion(s.titles);
        if (MessageBoxA(s.hwnd, question.c_str(), "Pending Changes", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
            IDYES)
            return;
    }
    for (size_t i = 0; i < s.made.size(); ++i)
        if (s.made[i]) notifyPage(s, static_cast<int>(i), PSN_RESET, 0);
    EndDialog(s.hwnd, 0);
}

INT_PTR CALLBACK sheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Sheet* s = sheetOf(h);
    if (!s) return FALSE;
    auto result = [&](LONG_PTR r) {
        SetWindowLongPtrA(h, DWLP_MSGRESULT, r);
        return TRUE;
    };
    switch (msg) {
        case WM_INITDIALOG: return FALSE;  // the focus goes to the first page, set by selectPage
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case IDOK:
                    if (s->flags & PSH_READONLY) cancel(*s);
                    else if (applyRound(*s, true)) EndDialog(h, 1);
                    return TRUE;
                case IDCANCEL: cancel(*s); return TRUE;
                case kApplyId:
                    if (IsWindowEnabled(s->apply) && !(s->flags & PSH_READONLY)) applyRound(*s, false);
                    return TRUE;
                case IDHELP:
                    if (s->current >= 0) notifyPage(*s, s->current, PSN_HELP, 0);
                    return TRUE;
            }
            return FALSE;
        case kTabRequest: selectPage(*s, static_cast<int>(wp)); return TRUE;
        case PSM_CHANGED:
        case PSM_UNCHANGED:
            if (!s->querying) markPage(*s, wp, msg == PSM_CHANGED);
            return TRUE;
        case PSM_SETCURSEL: selectPage(*s, static_cast<int>(wp)); return result(TRUE);
        case PSM_GETCURRENTPAGEHWND:
            return result(
                reinterpret_cast<LONG_PTR>(s->current >= 0 ? s->made[static_cast<size_t>(s->current)] : nullptr));
        case PSM_APPLY: return result(!(s->flags & PSH_READONLY) && applyRound(*s, false));
        case PSM_QUERYCHANGES:
            return result(queryRound(*s, reinterpret_cast<REGCHANGEPROCA>(wp), reinterpret_cast<LPVOID>(lp)));
        default: return FALSE;
    }
}

constexpr int kF2 = VK_F1 + 1;

// Ctrl+R and F2 ask the sheet's callback for a review of what an Apply
// would write.
bool reviewKey(const MSG& msg) {
    if (altDown()) return false;
    return (msg.wParam == kF2 && !ctrlDown()) || (msg.wParam == 'R' && ctrlDown());
}

// Ctrl+PgDn and Ctrl+PgUp (and Ctrl+Tab, Ctrl+Shift+Tab where the
// terminal tells them) change the page from anywhere in the sheet.
bool pageKeys(Sheet& s, const MSG& msg) {
    if (!ctrlDown()) return false;
    bool next = msg.wParam == VK_NEXT || (msg.wParam == VK_TAB && !shiftDown());
    bool prev = msg.wParam == VK_PRIOR || (msg.wParam == VK_TAB && shiftDown());
    if (!next && !prev) return false;
    int n = static_cast<int>(s.pages.size());
    if (n == 0) return true;
    int step = next ? 1 : n - 1;
    selectPage(s, (s.current + step) % n);
    return true;
}

// The keys the sheet takes from anywhere in it, before its controls; a
// dialog it opened runs a loop of its own, and keeps them.
bool sheetKeys(HWND dlg, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    Sheet* s = sheetOf(dlg);
    if (s->callback && reviewKey(msg)) {
        s->callback(dlg, PSCB_REVIEW, 0);
        return true;
    }
    return pageKeys(*s, msg);
}

}  // namespace

std::string propertyPageTitle(HWND h) {
    Window* w = windowOf(h);
    // A dialog the sheet opened is owned by it: go up through owners too.
    for (Window* top = topLevelOf(w); top; top = topLevelOf(top->owner)) {
        Sheet* s = top->dlgProc == sheetProc ? sheetOf(top->handle) : nullptr;
        if (!s) continue;
        for (Window* p = w; p && p != top; p = p->parent)
            for (size_t i = 0; i < s->made.size(); ++i)
                if (s->made[i] == p->handle) return s->titles[i];
        return s->current >= 0 ? s->titles[static_cast<size_t>(s->current)] : std::string();
    }
    return {};
}

}  // namespace platform::ui

using namespace platform::ui;

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA h) {
    if (!h || h->dwSize < PROPSHEETHEADERA_V1_SIZE || !(h->dwFlags & PSH_PROPSHEETPAGE) || !h->ppsp) return -1;
    if (!frontEnd()) return -1;  // nothing modal can be shown without a front end
    Sheet s;
    s.flags = h->dwFlags;
    for (UINT i = 0; i < h->nPages; ++i) {
        const PROPSHEETPAGEA& p = h->ppsp[i];
        if (p.dwSize < PROPSHEETPAGEA_V1_SIZE) return -1;
        const DialogTemplate* t = findDialog(p.pszTemplate);
        if (!t) return -1;
        s.pages.push_back(p);
        s.templates.push_back(t);
        s.titles.push_back((p.dwFlags & PSP_USETITLE) && p.pszTitle && !IS_INTRESOURCE(p.pszTitle) ? p.pszTitle
                                                                                                   : t->caption);
    }
    s.made.assign(s.pages.size(), nullptr);
    s.changed = ChangedPages(s.pages.size());

    s.caption = h->pszCaption && !IS_INTRESOURCE(h->pszCaption) ? h->pszCaption : "";
    if (h->dwFlags & PSH_PROPTITLE) s.caption += " Properties";
    if (h->dwFlags & PSH_READONLY) s.caption += " (read only)";

    const bool withApply = !(h->dwFlags & PSH_NOAPPLYNOW);
    if (h->dwFlags & PSH_USECALLBACK) s.callback = h->pfnCallback;
    if (s.callback) s.callback(nullptr, PSCB_PRECREATE, 0);
    s.hwnd = createDialogWindow(s.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 1, 1,
                                h->hwndParent, false, {}, sheetProc, h->hInstance);
    if (!s.hwnd) return -1;
    SetWindowLongPtrA(s.hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
    s.tabs = createTabStrip(s.hwnd, kTabsId, 1, 1, 1, s.titles);
    auto button = [&](int id, const char* text, DWORD kind) {
        HWND b = createWindow(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, {0, 0, kButtonW, 1}, s.hwnd,
                              id, nullptr, nullptr);
        s.buttons.push_back(b);
        return b;
    };
    button(IDOK, "OK", BS_DEFPUSHBUTTON);
    button(IDCANCEL, "Cancel", BS_PUSHBUTTON);
    if (withApply) {
        s.apply = button(kApplyId, "Apply", BS_PUSHBUTTON);
        EnableWindow(s.apply, FALSE);  // until a page says it changed
    }
    s.help = button(IDHELP, "Help", BS_PUSHBUTTON);
    layoutSheet(s);
    if (Window* w = windowOf(s.hwnd)) {
        // F2 only where a callback hears it.
        w->hints = std::string("F1 Help  ") + (s.callback ? "F2 Review  " : "") +
            "Ctrl+PgDn/PgUp Page  Tab Field  Enter OK  Esc Cancel";
        w->relayout = [&s] { layoutSheet(s); };
    }

    UINT start = (h->dwFlags & PSH_USEPSTARTPAGE) ? 0 : h->nStartPage;
    if (start >= s.pages.size()) start = 0;
    windowOf(s.hwnd)->style |= WS_VISIBLE;
    if (!s.pages.empty()) selectPage(s, static_cast<int>(start));
    if (s.callback) s.callback(s.hwnd, PSCB_INITIALIZED, 0);

    runModal(s.hwnd, h->hwndParent, sheetKeys);

    for (auto& p : s.pages)
        if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback) p.pfnCallback(nullptr, PSPCB_RELEASE, &p);
    return s.applied ? 1 : 0;
}
