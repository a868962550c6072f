// WinMain and the main window's procedure: everything happens inside the
// creation of a window that is never shown.

#include "pages/globals.h"
#include "resources/kelvad_ids.h"
#include "shell/load_tree.h"
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    HINST = hInstance;
    HICONAPP = LoadIconA(HINST, MAKEINTRESOURCEA(IDI_KELVAD));

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = HINST;
    wc.hIcon = HICONAPP;
    wc.hIconSm = HICONAPP;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = "MAIN";
    RegisterClassExA(&wc);

    // Loading and the whole sheet run inside this call (WM_CREATE).
    HWNDMAIN = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, "MAIN", SZAPPNAME, WS_OVERLAPPEDWINDOW & ~WS_VISIBLE, 10, 10,
                               200, 100, nullptr, nullptr, HINST, nullptr);
    ShowWindow(HWNDMAIN, SW_HIDE);
    UpdateWindow(HWNDMAIN);
    InitCommonControls();

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            GETREGISTRYDATA();
            CREATEPROPERTYSHEET(window);  // shown also when loading failed
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_COMMAND: return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
