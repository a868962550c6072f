#include "settings/page_fields.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/kelvad_data.h"
#include "shell/shell.h"

void SHOWFIELD(HWND page, int id, const char* text) {
    HWNDCTRL = GetDlgItem(page, id);
    SetWindowTextA(HWNDCTRL, text);
}

void TAKEFIELD(HWND page, int id, char* field, int capacity) {
    HWNDCTRL = GetDlgItem(page, id);
    GetWindowTextA(HWNDCTRL, field, capacity);
}

void SHOWFLAG(HWND page, int id, const char* flag) {
    if (std::atol(flag) != 0) SendDlgItemMessageA(page, id, BM_SETCHECK, BST_CHECKED, 0);
}

void TAKEFLAG(HWND page, int id, char* flag) {
    LRESULT state = SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0);
    std::snprintf(flag, 2, "%d", state == BST_CHECKED ? 1 : 0);
}

HKEY OPENSETTINGSKEY(const char* path) {
    HKEY key = nullptr;
    std::string full = std::string(KELVAD_ROOT) + path;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

void SAVEKEY(const char* path, std::initializer_list<SAVEDVALUE> values) {
    HKEY key = OPENSETTINGSKEY(path);
    if (!key) return;
    for (const SAVEDVALUE& v : values) SAVESETTING(key, v.name, v.field);
    RegCloseKey(key);
}

void MARKCHANGED(HWND page) {
    HWNDCTRL = GetParent(page);
    SendMessageA(HWNDCTRL, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}
