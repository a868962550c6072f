// A small program on the terminal front end, for the end-to-end tests: a
// property sheet of the test pages, an editor dialog from the third page, a
// message box from the editor. It prints what the first page saved.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32.h"

namespace {

HINSTANCE instance;
std::string saved;  // the first page's name field, as OK saved it

INT_PTR CALLBACK editorProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            for (const char* who : {"Anyone", "bob", "Admins"})
                SendDlgItemMessageA(h, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(who));
            SendDlgItemMessageA(h, 106, CB_SETCURSEL, 0, 0);
            for (const char* where : {"Anywhere", "Class A Subnet", "Class B Subnet"})
                SendDlgItemMessageA(h, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(where));
            SendDlgItemMessageA(h, 107, CB_SETCURSEL, 0, 0);
            CheckDlgButton(h, 104, BST_CHECKED);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(h, LOWORD(wp));
            if (LOWORD(wp) == 108) MessageBoxA(h, "A message over the editor.", "Note", MB_OK | MB_ICONINFORMATION);
            return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK pageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: {
            LPCSTR id = reinterpret_cast<PROPSHEETPAGEA*>(lp)->pszTemplate;
            if (id == MAKEINTRESOURCEA(201)) SetDlgItemTextA(h, 101, "initial");
            SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(id));
            return TRUE;
        }
        case WM_COMMAND:
            if (GetWindowLongPtrA(h, GWLP_USERDATA) == 203 && LOWORD(wp) == 101 && HIWORD(wp) == BN_CLICKED)
                DialogBoxParamA(instance, "EDITOR", h, editorProc, 0);
            if (GetWindowLongPtrA(h, GWLP_USERDATA) == 201 && HIWORD(wp) == EN_CHANGE)
                SendMessageA(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
            return TRUE;
        case WM_NOTIFY: {
            auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
            if (n->hdr.code == PSN_APPLY && GetWindowLongPtrA(h, GWLP_USERDATA) == 201) {
                char name[128];
                GetDlgItemTextA(h, 101, name, sizeof name);
                saved = name;
            }
            return TRUE;
        }
    }
    return FALSE;
}

void runSheet(HWND parent) {
    PROPSHEETPAGEA pages[4] = {};
    const int ids[] = {201, 202, 203, 205};
    for (int i = 0; i < 4; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].dwFlags = PSP_HASHELP;
        pages[i].hInstance = instance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(ids[i]);
        pages[i].pfnDlgProc = pageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    h.hwndParent = parent;
    h.hInstance = instance;
    h.pszCaption = "Demo";
    h.nPages = 4;
    h.ppsp = pages;
    PropertySheetA(&h);
}

LRESULT CALLBACK wndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        runSheet(h);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    instance = hInstance;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "DEMO";
    RegisterClassExA(&wc);
    CreateWindowExA(0, "DEMO", "Demo", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr, hInstance, nullptr);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    // Said once the terminal is back to the shell, or it would be drawn on
    // the program's own screen and vanish with it.
    std::atexit([] {
        if (!saved.empty()) std::printf("DEMO-SAVED=%s\n", saved.c_str());
    });
    return static_cast<int>(m.wParam);
}
