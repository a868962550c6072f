/*
 * Walks the shown windows and copies them into one flat list of nodes. describeDesktop starts at
 * the visible top-level windows, describeTree puts a window ahead of its children, and describe
 * fills the fields that all kinds share before describeKind adds those of the kind. Texts, counts
 * and selections are asked for by message or through the controls' own functions, while styles,
 * places and parents are read from the Window itself. The result is a snapshot that refers to
 * windows by handle value, not by pointer.
 */
#include "platform/ui/scene.h"

#include <algorithm>

#include "platform/ui/controls/controls.h"
#include "platform/ui/controls/find_line.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/key_hints.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

// A null window gives 0, which the scene reads as no parent, no owner or no active window.
uint64_t idOf(const Window* w) { return w ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w->handle)) : 0; }

bool isClass(const Window& w, const char* name) { return w.cls && compareNoCase(w.cls->name, name) == 0; }

// The button type is a number in the style's low bits, not a set of flags, so it is masked out and
// compared whole. A default push button ends as Button too; describeKind tells it apart.
NodeKind buttonKind(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return NodeKind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return NodeKind::Radio;
        case BS_GROUPBOX: return NodeKind::GroupBox;
        default: return NodeKind::Button;
    }
}

NodeKind kindOf(const Window& w) {
    // Dialogs and property pages share one class, so being a child is what makes a page.
    if (isClass(w, kDialogClass)) return w.child() ? NodeKind::Page : NodeKind::Dialog;
    if (isClass(w, "BUTTON")) return buttonKind(w.style);
    if (isClass(w, "STATIC")) return NodeKind::Label;
    if (isClass(w, "EDIT")) return NodeKind::Edit;
    if (isClass(w, "COMBOBOX")) return NodeKind::ComboBox;
    if (isClass(w, "LISTBOX")) return NodeKind::ListBox;
    if (isClass(w, "SysListView32")) return NodeKind::ListView;
    if (isClass(w, kTabStripClass)) return NodeKind::Tabs;
    if (isClass(w, kFindLineClass)) return NodeKind::FindLine;
    if (isClass(w, kHelpViewClass)) return NodeKind::HelpView;
    return NodeKind::Other;
}

LRESULT send(const Window& w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(w.handle, msg, wp, lp); }

int asInt(LRESULT r) { return static_cast<int>(r); }

// A window made in cells, in units: its place in the parent's client area
// (inside a framed parent's border).
Rect cellUnits(const Window& w) {
    // A top-level parent has a border one cell wide, a child parent none: cell (3, 2) becomes
    // units (8, 8) in a dialog but (12, 16) in a page.
    const int inset = w.parent && !w.parent->child() ? 1 : 0;
    return {(w.rect.x - inset) * 4, (w.rect.y - inset) * 8, w.rect.w * 4, w.rect.h * 8};
}

// A property page keeps its template's size, but lies where the sheet
// put it, below the tabs: its template says nothing of that.
Rect unitsOf(const Window& w) {
    // No width in units means that no template gave this window a rectangle.
    if (w.units.w <= 0) return cellUnits(w);
    if (!w.dialog || !w.child()) return w.units;
    const Rect at = cellUnits(w);
    return {at.x, at.y, w.units.w, w.units.h};
}

std::string textOf(const Window& w) {
    // One byte more than the length, for the closing null; a negative length counts as 0.
    std::string s(static_cast<size_t>(std::max<LRESULT>(0, send(w, WM_GETTEXTLENGTH))) + 1, '\0');
    const LRESULT n = send(w, WM_GETTEXT, static_cast<WPARAM>(s.size()), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, static_cast<LRESULT>(s.size()))));
    return s;
}

// The text of item `i` through the list's own get-text messages, so that a
// list shown from a source reads only that item.
std::string itemText(const Window& w, UINT getLen, UINT getText, int i) {
    const LRESULT len = send(w, getLen, static_cast<WPARAM>(i));
    // An item that gives no length still yields an empty row, so the later rows keep their places.
    if (len < 0) return {};
    std::string s(static_cast<size_t>(len) + 1, '\0');
    const LRESULT n = send(w, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, len)));
    return s;
}

void readRows(SceneNode& n, const Window& w, UINT getLen, UINT getText, int rows) {
    // With 7 items, the top at 5 and room for 4 rows, `last` is 7 and items 5 and 6 are read. A
    // negative count, as a list returns on error, reads none.
    const int last = std::min(n.count, n.top + std::max(0, rows));
    for (int i = std::max(0, n.top); i < last; ++i) n.rows.push_back(itemText(w, getLen, getText, i));
}

void describeEdit(SceneNode& n, const Window& w) {
    n.password = (w.style & ES_PASSWORD) != 0;
    n.number = (w.style & ES_NUMBER) != 0;
    n.readOnly = (w.style & ES_READONLY) != 0;
    n.multiline = (w.style & ES_MULTILINE) != 0;
    const LRESULT limit = send(w, EM_GETLIMITTEXT);
    // A limit this high is as good as none, which the node writes as 0.
    n.limit = limit >= 0x7FFFFFFE ? 0 : asInt(limit);
    DWORD start = 0, end = 0;
    send(w, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    n.selStart = static_cast<int>(start), n.selEnd = static_cast<int>(end);
}

void describeListBox(SceneNode& n, const Window& w) {
    n.count = asInt(send(w, LB_GETCOUNT));
    n.selection = asInt(send(w, LB_GETCURSEL));
    n.top = asInt(send(w, LB_GETTOPINDEX));
    // Needs `cells` already set, which describe does before it calls describeKind. An item takes
    // one line, so the height is also the number of rows.
    n.rowsArea = n.cells;
    readRows(n, w, LB_GETTEXTLEN, LB_GETTEXT, n.cells.h);
}

ComboStyle comboStyleOf(DWORD style) {
    // The style's two low bits hold one of three values, so they are compared together and not
    // tested bit by bit.
    switch (style & 3) {
        case CBS_SIMPLE: return ComboStyle::Simple;
        case CBS_DROPDOWN: return ComboStyle::DropDown;
        default: return ComboStyle::DropDownList;
    }
}

void describeCombo(SceneNode& n, Window& w) {
    n.comboStyle = comboStyleOf(w.style);
    n.count = asInt(send(w, CB_GETCOUNT));
    n.selection = asInt(send(w, CB_GETCURSEL));
    n.dropped = send(w, CB_GETDROPPEDSTATE) != 0;
    const ComboListShown list = comboListShown(w);
    // While the list is closed, `rows`, `top`, `hot` and `rowsArea` keep their defaults and no
    // item text is read.
    if (!list.shown) return;
    n.top = list.top, n.hot = list.hot;
    // The list's place is relative to the combo box: a list at row 1 of a combo on desktop row 7
    // lands on row 8.
    n.rowsArea = {n.cells.x + list.rect.x, n.cells.y + list.rect.y, list.rect.w, list.rect.h};
    readRows(n, w, CB_GETLBTEXTLEN, CB_GETLBTEXT, list.rect.h);
}

void describeTabs(SceneNode& n, const Window& w) {
    TabStripShown shown = tabStripShown(w.handle);
    n.tabs = std::move(shown.titles);
    n.current = shown.current;
    // Strip columns become desktop columns: with the strip at 5, starts of 0 and 8 become 5 and
    // 13.
    for (int x : shown.starts) n.tabX.push_back(n.cells.x + x);
}

// The icon a message box shows, known by its sign.
std::string iconOf(const Window& dlg) {
    static constexpr std::pair<const char*, const char*> kSigns[] = {
        {"(X)", "error"}, {"/!\\", "warning"}, {"(i)", "information"}, {"(?)", "question"}};
    // Looks at direct children only and needs the whole text to match, so a label that merely
    // contains a sign gives no icon.
    for (const Window* c : dlg.children)
        if (isClass(*c, "STATIC"))
            for (auto [sign, name] : kSigns)
                if (c->text == sign) return name;
    return {};
}

void describeHelp(SceneNode& n, const Window& w) {
    HelpViewShown shown = helpViewShown(w.handle);
    n.rows = std::move(shown.lines);
    n.top = shown.top;
    n.count = shown.total;
    n.rowsArea = n.cells;
}

void describeDialog(SceneNode& n, const Window& w) {
    n.owner = idOf(w.owner);
    // No flag records that a dialog is modal: it is taken from the owner being disabled, so a
    // dialog without an owner is not modal.
    n.modal = w.owner && !w.owner->enabled();
    n.closeBox = (w.style & WS_SYSMENU) != 0;
    n.icon = iconOf(w);
    if (&w == activeWindow()) n.hints = w.hints;
}

// Fields that do not belong to the node's kind keep their defaults, so a reader must look at
// `kind` first.
void describeKind(SceneNode& n, Window& w) {
    switch (n.kind) {
        case NodeKind::Button: n.isDefault = (w.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON; break;
        case NodeKind::Check:
        case NodeKind::Radio: n.check = asInt(send(w, BM_GETCHECK)); break;
        case NodeKind::Edit: describeEdit(n, w); break;
        case NodeKind::ListBox: describeListBox(n, w); break;
        case NodeKind::ComboBox: describeCombo(n, w); break;
        case NodeKind::Tabs: describeTabs(n, w); break;
        case NodeKind::Dialog: describeDialog(n, w); break;
        case NodeKind::HelpView: describeHelp(n, w); break;
        case NodeKind::FindLine: n.status = findLineStatus(w.handle); break;
        default: break;
    }
}

SceneNode describe(Window& w) {
    SceneNode n;
    n.id = idOf(&w);
    // A top-level window gets 0 here even when it has an owner; describeDialog reports the owner
    // separately.
    n.parent = w.child() ? idOf(w.parent) : 0;
    n.control = w.child() ? w.id : 0;
    n.kind = kindOf(w);
    n.text = textOf(w);
    n.units = unitsOf(w);
    n.cells = screenRect(&w);
    // Counts disabled ancestors too, so the controls of a disabled dialog are shown as disabled.
    n.enabled = reallyEnabled(&w);
    n.focused = GetFocus() == w.handle;
    describeKind(n, w);
    return n;
}

// A hidden child is left out with all that is under it, since the walk does not go below it.
void describeTree(Window& w, std::vector<SceneNode>& out) {
    out.push_back(describe(w));
    for (Window* c : w.children)
        if (c->visible() && !c->destroyed) describeTree(*c, out);
}

}  // namespace

Scene describeDesktop() {
    Scene s;
    for (Window* w : topLevels()) {
        if (!w->visible() || w->destroyed) continue;
        s.order.push_back(idOf(w));
        describeTree(*w, s.nodes);
    }
    Window* active = activeWindow();
    s.active = idOf(active);
    // This may name a window that has no node, such as a focused control inside a hidden page.
    s.focus = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetFocus()));
    s.hints = active ? keyHints(active, windowOf(GetFocus())) : std::string();
    return s;
}

// Searches from the front. The pointer leads into the scene's own vector, so it is good only while
// that scene lives and its nodes stay unchanged.
const SceneNode* findNode(const Scene& scene, uint64_t id) {
    auto it = std::find_if(scene.nodes.begin(), scene.nodes.end(), [id](const SceneNode& n) { return n.id == id; });
    return it == scene.nodes.end() ? nullptr : &*it;
}

}  // namespace platform::ui
