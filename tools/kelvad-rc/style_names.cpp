/*
 * Turns the name of a style or command-id constant into its number. The table is written as plain
 * pairs, grouped for reading, and copied into a sorted array on the first lookup; later lookups
 * search that same array and change nothing. The sort and the search must agree on the order of
 * names, so both compare them byte by byte with the < of string_view.
 */
#include "tools/kelvad-rc/style_names.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/win32.h"

namespace kelvad_rc {

namespace {

struct Named {
    std::string_view name;
    // Signed and 64 bits wide so that one field holds both an unsigned 32-bit style and the id -1
    // without either being mistaken for the other.
    std::int64_t value;
};

// Taken from the header's own macros, so a value changed there cannot drift
// from what the scripts compile to.
#define KELVAD_STYLE(n) \
    Named { #n, static_cast < std::int64_t>(static_cast <DWORD>(n)) }
// An id keeps its sign, so it is widened directly. A style goes through DWORD first: a top bit
// held in a signed 32-bit int would otherwise widen to -2147483648 instead of 2147483648. In both
// macros #n takes the name unexpanded; called through a further macro, it would spell out the
// value instead.
#define KELVAD_ID(n) \
    Named { #n, static_cast < std::int64_t>(n) }

// The order here is free, since lookups use the sorted copy. A name must appear only once: with
// two entries of the same name, the sort does not settle which one a lookup finds. Different names
// may share a value.
constexpr Named kBuiltins[] = {
    // Window styles.
    KELVAD_STYLE(WS_OVERLAPPED),
    KELVAD_STYLE(WS_POPUP),
    KELVAD_STYLE(WS_CHILD),
    KELVAD_STYLE(WS_MINIMIZE),
    KELVAD_STYLE(WS_VISIBLE),
    KELVAD_STYLE(WS_DISABLED),
    KELVAD_STYLE(WS_CLIPSIBLINGS),
    KELVAD_STYLE(WS_CLIPCHILDREN),
    KELVAD_STYLE(WS_MAXIMIZE),
    KELVAD_STYLE(WS_CAPTION),
    KELVAD_STYLE(WS_BORDER),
    KELVAD_STYLE(WS_DLGFRAME),
    KELVAD_STYLE(WS_VSCROLL),
    KELVAD_STYLE(WS_HSCROLL),
    KELVAD_STYLE(WS_SYSMENU),
    KELVAD_STYLE(WS_THICKFRAME),
    KELVAD_STYLE(WS_GROUP),
    KELVAD_STYLE(WS_TABSTOP),
    KELVAD_STYLE(WS_MINIMIZEBOX),
    KELVAD_STYLE(WS_MAXIMIZEBOX),
    KELVAD_STYLE(WS_OVERLAPPEDWINDOW),
    KELVAD_STYLE(WS_POPUPWINDOW),
    // Extended window styles.
    KELVAD_STYLE(WS_EX_DLGMODALFRAME),
    KELVAD_STYLE(WS_EX_NOPARENTNOTIFY),
    KELVAD_STYLE(WS_EX_TOPMOST),
    KELVAD_STYLE(WS_EX_TRANSPARENT),
    KELVAD_STYLE(WS_EX_TOOLWINDOW),
    KELVAD_STYLE(WS_EX_WINDOWEDGE),
    KELVAD_STYLE(WS_EX_CLIENTEDGE),
    KELVAD_STYLE(WS_EX_CONTEXTHELP),
    KELVAD_STYLE(WS_EX_CONTROLPARENT),
    KELVAD_STYLE(WS_EX_STATICEDGE),
    KELVAD_STYLE(WS_EX_OVERLAPPEDWINDOW),
    // Dialog styles.
    KELVAD_STYLE(DS_ABSALIGN),
    KELVAD_STYLE(DS_SYSMODAL),
    KELVAD_STYLE(DS_3DLOOK),
    KELVAD_STYLE(DS_FIXEDSYS),
    KELVAD_STYLE(DS_NOFAILCREATE),
    KELVAD_STYLE(DS_LOCALEDIT),
    KELVAD_STYLE(DS_SETFONT),
    KELVAD_STYLE(DS_MODALFRAME),
    KELVAD_STYLE(DS_NOIDLEMSG),
    KELVAD_STYLE(DS_SETFOREGROUND),
    KELVAD_STYLE(DS_CONTROL),
    KELVAD_STYLE(DS_CENTER),
    KELVAD_STYLE(DS_CENTERMOUSE),
    KELVAD_STYLE(DS_CONTEXTHELP),
    KELVAD_STYLE(DS_SHELLFONT),
    // Edit.
    KELVAD_STYLE(ES_LEFT),
    KELVAD_STYLE(ES_CENTER),
    KELVAD_STYLE(ES_RIGHT),
    KELVAD_STYLE(ES_MULTILINE),
    KELVAD_STYLE(ES_UPPERCASE),
    KELVAD_STYLE(ES_LOWERCASE),
    KELVAD_STYLE(ES_PASSWORD),
    KELVAD_STYLE(ES_AUTOVSCROLL),
    KELVAD_STYLE(ES_AUTOHSCROLL),
    KELVAD_STYLE(ES_NOHIDESEL),
    KELVAD_STYLE(ES_READONLY),
    KELVAD_STYLE(ES_WANTRETURN),
    KELVAD_STYLE(ES_NUMBER),
    // Button.
    KELVAD_STYLE(BS_PUSHBUTTON),
    KELVAD_STYLE(BS_DEFPUSHBUTTON),
    KELVAD_STYLE(BS_CHECKBOX),
    KELVAD_STYLE(BS_AUTOCHECKBOX),
    KELVAD_STYLE(BS_RADIOBUTTON),
    KELVAD_STYLE(BS_3STATE),
    KELVAD_STYLE(BS_AUTO3STATE),
    KELVAD_STYLE(BS_GROUPBOX),
    KELVAD_STYLE(BS_AUTORADIOBUTTON),
    KELVAD_STYLE(BS_TYPEMASK),
    KELVAD_STYLE(BS_LEFTTEXT),
    KELVAD_STYLE(BS_NOTIFY),
    // Static.
    KELVAD_STYLE(SS_LEFT),
    KELVAD_STYLE(SS_CENTER),
    KELVAD_STYLE(SS_RIGHT),
    KELVAD_STYLE(SS_ICON),
    KELVAD_STYLE(SS_LEFTNOWORDWRAP),
    KELVAD_STYLE(SS_TYPEMASK),
    KELVAD_STYLE(SS_NOPREFIX),
    KELVAD_STYLE(SS_NOTIFY),
    KELVAD_STYLE(SS_SUNKEN),
    // Combo box.
    KELVAD_STYLE(CBS_SIMPLE),
    KELVAD_STYLE(CBS_DROPDOWN),
    KELVAD_STYLE(CBS_DROPDOWNLIST),
    KELVAD_STYLE(CBS_OWNERDRAWFIXED),
    KELVAD_STYLE(CBS_AUTOHSCROLL),
    KELVAD_STYLE(CBS_OEMCONVERT),
    KELVAD_STYLE(CBS_SORT),
    KELVAD_STYLE(CBS_HASSTRINGS),
    KELVAD_STYLE(CBS_NOINTEGRALHEIGHT),
    KELVAD_STYLE(CBS_DISABLENOSCROLL),
    // List box.
    KELVAD_STYLE(LBS_NOTIFY),
    KELVAD_STYLE(LBS_SORT),
    KELVAD_STYLE(LBS_NOREDRAW),
    KELVAD_STYLE(LBS_MULTIPLESEL),
    KELVAD_STYLE(LBS_HASSTRINGS),
    KELVAD_STYLE(LBS_USETABSTOPS),
    KELVAD_STYLE(LBS_NOINTEGRALHEIGHT),
    KELVAD_STYLE(LBS_WANTKEYBOARDINPUT),
    KELVAD_STYLE(LBS_EXTENDEDSEL),
    KELVAD_STYLE(LBS_DISABLENOSCROLL),
    KELVAD_STYLE(LBS_STANDARD),
    // Command ids. The header has no IDC_STATIC: it is the id scripts give
    // controls that are never addressed.
    KELVAD_ID(IDOK),
    KELVAD_ID(IDCANCEL),
    KELVAD_ID(IDABORT),
    KELVAD_ID(IDRETRY),
    KELVAD_ID(IDIGNORE),
    KELVAD_ID(IDYES),
    KELVAD_ID(IDNO),
    KELVAD_ID(IDHELP),
    Named{"IDC_STATIC", -1},
};

#undef KELVAD_STYLE
#undef KELVAD_ID

// Sorted once so a lookup is a binary search.
const std::array<Named, std::size(kBuiltins)>& sortedBuiltins() {
    // Built by the first call; the language runs this initializer once even when several threads
    // arrive together.
    static const auto sorted = [] {
        std::array<Named, std::size(kBuiltins)> table;
        std::copy(std::begin(kBuiltins), std::end(kBuiltins), table.begin());
        std::sort(table.begin(), table.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
        return table;
    }();
    return sorted;
}

}  // namespace

// A constant may be 0, so absence is told by the empty optional and callers must not test the
// number instead.
std::optional<std::int64_t> builtinValue(std::string_view name) {
    const auto& table = sortedBuiltins();
    const auto it = std::lower_bound(table.begin(), table.end(), name,
                                     [](const Named& entry, std::string_view key) { return entry.name < key; });
    // The search stops at the first entry not less than the name, which need not be a match:
    // WS_CHILDREN lands on WS_CLIPCHILDREN and is refused here. A name sorting after the whole
    // table, such as ws_child in lower case, gives end(), so that test must come before the entry
    // is read.
    if (it == table.end() || it->name != name) return std::nullopt;
    return it->value;
}

}  // namespace kelvad_rc
