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
#include "settings/kelvad_data.h"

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

void savePage(std::span<const PageField> fields) {
    for (size_t at = 0; at < fields.size();) {
        const char* key = fields[at].key;
        std::vector<SavedValue> values;
        for (; at < fields.size() && std::strcmp(fields[at].key, key) == 0; ++at)
            values.push_back({fields[at].name, fields[at].field});
        saveKey(key, values);
    }
}

void showField(HWND page, int id, const char* text, int capacity) {
    HWNDCTRL = GetDlgItem(page, id);
    SendMessageA(HWNDCTRL, EM_LIMITTEXT, static_cast<WPARAM>(capacity - 1), 0);
    SetWindowTextA(HWNDCTRL, text);
}

void takeField(HWND page, int id, char* field, int capacity) {
    HWNDCTRL = GetDlgItem(page, id);
    GetWindowTextA(HWNDCTRL, field, capacity);
}

void showFlag(HWND page, int id, const char* flag) {
    if (std::atol(flag) != 0) SendDlgItemMessageA(page, id, BM_SETCHECK, BST_CHECKED, 0);
}

void takeFlag(HWND page, int id, char* flag) {
    LRESULT state = SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0);
    std::snprintf(flag, 2, "%d", state == BST_CHECKED ? 1 : 0);
}

void saveKey(const char* path, std::span<const SavedValue> values) {
    HKEY key = nullptr;
    std::string full = std::string(KELVAD_ROOT) + path;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (opened == ERROR_FILE_NOT_FOUND) {
        // Missing: made only for what the user changed, else left as it is.
        bool changed =
            std::any_of(values.begin(), values.end(), [](const SavedValue& v) { return settingChanged(v.field); });
        if (!changed) return;
        opened = RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    }
    if (opened != ERROR_SUCCESS) return;
    for (const SavedValue& v : values) saveSetting(key, v.name, v.field);
    RegCloseKey(key);
}

namespace {

// What each control of a page showed when the page was filled or last
// saved, by its field: the user changed the page while a control no longer
// shows it.
std::map<const char*, std::string> baseline;
bool filling = false;

std::string controlText(HWND page, const PageField& f) {
    if (f.kind == FieldKind::flag) return IsDlgButtonChecked(page, f.id) == BST_CHECKED ? "1" : "0";
    HWND control = GetDlgItem(page, f.id);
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
    filling = true;
    showPage(page, fields);
    filling = false;
    noteBaseline(page, fields);
}

void fieldNotified(HWND page, std::span<const PageField> fields) {
    if (filling) return;
    UINT message = differs(page, fields) ? PSM_CHANGED : PSM_UNCHANGED;
    SendMessageA(GetParent(page), message, reinterpret_cast<WPARAM>(page), 0);
}

BOOL settingsPageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page),
                        std::span<const PageField> fields) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code != PSN_QUERYCHANGES) {
        BOOL answer = pageNotify(page, lParam, own, save);
        // Saved: what the controls show is now what is stored. Should the
        // round's commit fail, the sheet keeps the page among the changed
        // all the same, and the next Apply saves it again.
        if (code == PSN_APPLY) noteBaseline(page, fields);
        return answer;
    }
    // The save takes the controls into the record; a review must not.
    const KelvadDataRecord kept = KELVADDATA;
    BOOL answer = pageNotify(page, lParam, own, save);
    KELVADDATA = kept;
    return answer;
}
