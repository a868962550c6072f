#include "settings/page_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void markChanged(HWND page) {
    HWNDCTRL = GetParent(page);
    SendMessageA(HWNDCTRL, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

BOOL settingsPageNotify(HWND page, LPARAM lParam, LONG* own, void (*save)(HWND page)) {
    if (reinterpret_cast<const NMHDR*>(lParam)->code != PSN_QUERYCHANGES) return pageNotify(page, lParam, own, save);
    // The save takes the controls into the record; a review must not.
    const KelvadDataRecord kept = KELVADDATA;
    BOOL answer = pageNotify(page, lParam, own, save);
    KELVADDATA = kept;
    return answer;
}
