// MessageBoxA: a small dialog built from the same controls as any other.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/placement.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> buttonsFor(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        default: return {{IDOK, "OK"}};
    }
}

// The icon as a sign, so that it shows in any terminal.
const char* signFor(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return "(X)";
        case MB_ICONEXCLAMATION: return "/!\\";
        case MB_ICONINFORMATION: return "(i)";
        case MB_ICONQUESTION: return "(?)";
        default: return nullptr;
    }
}

INT_PTR CALLBACK messageBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    UINT type = static_cast<UINT>(GetWindowLongPtrA(h, DWLP_USER));
    int id = LOWORD(wp);
    if (id == IDCANCEL) {
        // Esc and the close box answer Cancel when there is one, OK when OK
        // is the only button, and nothing when the question must be answered.
        UINT kind = type & 0xF;
        if (kind == MB_OK) id = IDOK;
        else if (kind == MB_YESNO) return TRUE;
    }
    EndDialog(h, id);
    return TRUE;
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    const char* text = lpText ? lpText : "";
    const char* caption = lpCaption ? lpCaption : "Error";
    if (!frontEnd()) {
        // No terminal to show it in: the message must not be lost.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }
    const char* sign = signFor(uType);
    int signW = sign ? columns(sign) + 2 : 0;
    // As wide as the room over the owner allows, so that the box stays
    // inside the owner's frame.
    const Rect room = roomOver(windowOf(hWnd));
    int maxText = std::max(20, std::min(60, std::min(room.w, desktopWidth()) - 6 - signW));
    std::vector<std::string> lines = wrapText(text, maxText);
    int textW = 0;
    for (auto& l : lines) textW = std::max(textW, columns(l));
    std::vector<ButtonSpec> buttons = buttonsFor(uType);
    const int buttonW = 10;
    int buttonsW = static_cast<int>(buttons.size()) * (buttonW + 2) - 2;
    int clientW = std::max({signW + textW + 4, buttonsW + 4, columns(caption) + 10});
    int clientH = static_cast<int>(lines.size()) + 3;  // a blank row, the text, a blank row, the buttons

    HWND dlg = createDialogWindow(caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, clientW, clientH,
                                  hWnd, false, {}, messageBoxProc, nullptr);
    if (!dlg) return 0;
    SetWindowLongPtrA(dlg, DWLP_USER, static_cast<LONG_PTR>(uType));
    windowOf(dlg)->hints = buttons.size() == 1 ? "Enter OK"
        : (uType & 0xF) == MB_YESNO            ? "Tab Button  Enter Choose"
                                               : "Tab Button  Enter Choose  Esc Cancel";
    if (sign)
        createWindow(0, "STATIC", sign, WS_CHILD | WS_VISIBLE, {2, 2, columns(sign), 1}, dlg, -1, nullptr, nullptr);
    int row = 2;
    for (auto& l : lines)
        createWindow(0, "STATIC", l.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, {2 + signW, row++, textW, 1}, dlg, -1,
                     nullptr, nullptr);
    int x = 1 + (clientW - buttonsW) / 2;
    // The default button (MB_DEFBUTTON2: the second) is the one Enter
    // presses and the one with the focus; the first when there is no such.
    size_t chosen = (uType & MB_DEFMASK) >> 8;
    if (chosen >= buttons.size()) chosen = 0;
    HWND focus = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ButtonSpec& b = buttons[i];
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND made = createWindow(0, "BUTTON", b.text, style, {x, clientH, buttonW, 1}, dlg, b.id, nullptr, nullptr);
        if (i == chosen) focus = made;
        x += buttonW + 2;
    }
    SendMessageA(dlg, WM_INITDIALOG, 0, 0);
    if (focus) SetFocus(focus);
    else focusFirstTabStop(windowOf(dlg));
    windowOf(dlg)->style |= WS_VISIBLE;
    INT_PTR r = runModal(dlg, hWnd);
    return r < 0 ? IDCANCEL : static_cast<int>(r);
}
