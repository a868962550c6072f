/*
 * Moves settings between a page's controls and KELVADDATA, guided by the page's table of rows.
 * fillPage shows the record and notes what each control then holds; fieldNotified compares the
 * controls with those notes to mark the page changed or unchanged. A save runs takePage, from
 * controls to record, and then savePage, from record to registry through mergeKey. refillPages
 * brings pages that are still open back in line with the record.
 */
#include "settings/page_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pages/globals.h"
#include "pages/page_protocol.h"
#include "pages/registry_error.h"
#include "settings/field_merge.h"
#include "settings/kelvad_data.h"
#include "settings/settings_pages.h"

void showPage(HWND page, std::span<const PageField> fields) {
    for (const PageField& f : fields) {
        if (f.id == kNoControl) continue;
        if (f.kind == FieldKind::flag) showFlag(page, f.id, f.field);
        else showField(page, f.id, f.field, f.capacity);
    }
}

void takePage(HWND page, std::span<const PageField> fields) {
    for (const PageField& f : fields) {
        if (f.id == kNoControl) continue;
        if (f.kind == FieldKind::flag) takeFlag(page, f.id, f.field);
        else takeField(page, f.id, f.field, f.capacity);
    }
}

void savePage(int templateId, std::span<const PageField> fields) {
    // Each pass takes one run of rows with equal keys. For the HTTP table the first run is row 0
    // with the key "", the second rows 1 to 3 with "\\HTTPd".
    for (size_t at = 0; at < fields.size();) {
        size_t end = at;
        while (end < fields.size() && std::strcmp(fields[end].key, fields[at].key) == 0) ++end;
        // The whole table goes along with the run, so that a row without a control can follow the
        // row whose control saves the same field.
        mergeKey(templateId, fields, fields.subspan(at, end - at));
        at = end;
    }
}

void showField(HWND page, int id, const char* text, int capacity) {
    HWNDCTRL = GetDlgItem(page, id);
    // One byte is kept for the NUL: the port's capacity of 6 lets the user type 5 characters.
    SendMessageA(HWNDCTRL, EM_LIMITTEXT, static_cast<WPARAM>(capacity - 1), 0);
    SetWindowTextA(HWNDCTRL, text);
}

void takeField(HWND page, int id, char* field, int capacity) {
    HWNDCTRL = GetDlgItem(page, id);
    // Copies at most capacity - 1 characters and the NUL, so the field stays terminated.
    GetWindowTextA(HWNDCTRL, field, capacity);
}

void showFlag(HWND page, int id, const char* flag) {
    SendDlgItemMessageA(page, id, BM_SETCHECK, std::atol(flag) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void takeFlag(HWND page, int id, char* flag) {
    LRESULT state = SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0);
    // Two bytes hold just the digit and its NUL, the size of a flag field.
    std::snprintf(flag, 2, "%d", state == BST_CHECKED ? 1 : 0);
}

namespace {

// What each control of a page showed when the page was filled or last
// saved, by its field: the user changed the page while a control no longer
// shows it.
std::map<const char*, std::string> baseline;
bool filling = false;
// The page each table was last filled into, by the table.
std::map<const PageField*, std::pair<std::span<const PageField>, HWND>> filled;

std::string controlText(HWND page, const PageField& f) {
    if (f.kind == FieldKind::flag) return IsDlgButtonChecked(page, f.id) == BST_CHECKED ? "1" : "0";
    HWND control = GetDlgItem(page, f.id);
    // The extra byte takes the NUL that GetWindowTextA writes; the resize below drops it again.
    // "abc" needs 4 bytes and ends as 3.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void noteBaseline(HWND page, std::span<const PageField> fields) {
    for (const PageField& f : fields)
        if (f.id != kNoControl) baseline[f.field] = controlText(page, f);
}

bool differs(HWND page, std::span<const PageField> fields) {
    return std::any_of(fields.begin(), fields.end(), [&](const PageField& f) {
        return f.id != kNoControl && baseline[f.field] != controlText(page, f);
    });
}

}  // namespace

void fillPage(HWND page, std::span<const PageField> fields) {
    filled[fields.data()] = {fields, page};
    filling = true;
    showPage(page, fields);
    filling = false;
    noteBaseline(page, fields);
}

namespace {

// Only the controls that show something else: the caret of the one being
// typed into stays where it is.
void refillPage(HWND page, std::span<const PageField> fields) {
    filling = true;
    for (const PageField& f : fields) {
        if (f.id == kNoControl) continue;
        // Put in the form controlText returns, so a flag stored as "5" compares as "1".
        const std::string shown = f.kind == FieldKind::flag ? (std::atol(f.field) != 0 ? "1" : "0") : f.field;
        if (controlText(page, f) == shown) continue;
        if (f.kind == FieldKind::flag) showFlag(page, f.id, f.field);
        else showField(page, f.id, f.field, f.capacity);
    }
    filling = false;
    noteBaseline(page, fields);
}

}  // namespace

void refillPages() {
    // Entries outlive their windows, so a page already destroyed is passed over.
    for (const auto& [table, shown] : filled)
        if (IsWindow(shown.second)) refillPage(shown.second, shown.first);
}

void fieldNotified(HWND page, std::span<const PageField> fields) {
    // Setting a control's text sends EN_CHANGE at once, before the new baseline is noted; without
    // this test, filling a page would mark it changed.
    if (filling) return;
    UINT message = differs(page, fields) ? PSM_CHANGED : PSM_UNCHANGED;
    SendMessageA(GetParent(page), message, reinterpret_cast<WPARAM>(page), 0);
}

BOOL settingsPageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page)) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    // For other codes, what the save took stays in KELVADDATA.
    if (code != PSN_QUERYCHANGES) return pageNotify(page, lParam, own, save);
    // The save takes the controls into the record; a review must not.
    const KelvadDataRecord kept = KELVADDATA;
    BOOL answer = pageNotify(page, lParam, own, save);
    // Put back only after pageNotify returns, as a merge run during the call reads the user's
    // pending text from the record.
    KELVADDATA = kept;
    return answer;
}
