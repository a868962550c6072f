#include "lists/list_page.h"

#include "pages/globals.h"

std::string selectedItem(HWND page, int list, LRESULT& at) {
    HWNDCTRL = GetDlgItem(page, list);
    at = SendMessageA(HWNDCTRL, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return {};
    LRESULT n = SendMessageA(HWNDCTRL, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    std::string text(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
    SendMessageA(HWNDCTRL, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return text;
}

bool notListed(HWND names, const char* name) {
    return names &&
        SendMessageA(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)) == CB_ERR;
}

LRESULT selectionAfterAdd(LRESULT sel, size_t at) { return sel >= 0 && at <= static_cast<size_t>(sel) ? sel + 1 : sel; }

bool listFull(HWND page, long count, int digits, const char* what) {
    long most = 1;
    for (int i = 0; i < digits; ++i) most *= 10;
    if (count < most - 1) return false;
    std::string text = "The list is full: the server reads at most " + std::to_string(most - 1) + " " + what + ".";
    MessageBoxA(page, text.c_str(), "List Full", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void showIncomplete(HWND page, std::initializer_list<int> buttons, int notice, const char* what) {
    for (int id : buttons) EnableWindow(GetDlgItem(page, id), FALSE);
    std::string text = std::string("The ") + what + " list could not be read completely and will not be saved.";
    SetDlgItemTextA(page, notice, text.c_str());
}

void showSurplus(HWND page, int notice, long n, const char* one, const char* many) {
    if (n <= 0) return;
    std::string text = std::to_string(n) + " more " + (n == 1 ? one : many) + (n == 1 ? " is" : " are") +
        " stored than counted; the server does not read " + (n == 1 ? "it" : "them") +
        ", and saving this list removes " + (n == 1 ? "it." : "them.");
    SetDlgItemTextA(page, notice, text.c_str());
}
