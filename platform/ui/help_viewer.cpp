// WinHelpA: shows a plain-text help file in a modal viewer that scrolls, or
// says that the file cannot be found.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/text.h"

namespace platform::ui {

namespace {

constexpr int kTextId = 100;

std::string programFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.find_last_of('/'));
}

// Beside the program, then in the resources folder of the tree it was built
// from (build/bin/ lies two levels below it), then where make install puts
// it (bin/../share/kelvad), then in ./resources. The build tree comes first,
// so a built editor never shows the help of an older installed one.
std::string findHelpFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return std::ifstream(name) ? name : std::string();
    std::string here = programFolder();
    for (const std::string& dir : {here, here + "/../../resources", here + "/../share/kelvad", std::string("resources")}) {
        std::string p = dir + "/" + name;
        if (std::ifstream(p)) return p;
    }
    return {};
}

std::vector<std::string> wrapLines(std::istream& in, int width) {
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (columns(line) > width) {
            // Break at the last space that fits, or hard at the width.
            size_t cut = 0, lastSpace = std::string::npos;
            for (size_t i = 0; i < line.size();) {
                size_t next = nextChar(line, i);
                if (columns(std::string_view(line).substr(0, next)) > width) break;
                if (line[i] == ' ') lastSpace = i;
                cut = i = next;
            }
            size_t at = lastSpace != std::string::npos && lastSpace > 0 ? lastSpace : cut;
            out.push_back(line.substr(0, at));
            line = line.substr(at + (at == lastSpace ? 1 : 0));
        }
        out.push_back(line);
    }
    return out;
}

INT_PTR CALLBACK viewerProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(h, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR) {
    if (uCommand == HELP_QUIT) return TRUE;
    std::string name = lpszHelp ? lpszHelp : "";
    std::string path = findHelpFile(name);
    if (path.empty()) {
        std::string text = "The help file \"" + name + "\" cannot be found.";
        MessageBoxA(hWndMain, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!frontEnd()) return FALSE;
    int w = std::min(76, desktopWidth() - 4), h = std::min(20, desktopHeight() - 4);
    std::ifstream in(path);
    std::vector<std::string> lines = wrapLines(in, w - 4);
    std::string caption = "Help - " + name;
    HWND dlg = createDialogWindow(caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, w, h,
                                  hWndMain, false, {}, viewerProc, nullptr);
    if (!dlg) return FALSE;
    HWND list = createWindow(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER,
                             {1, 1, w, h - 1}, dlg, kTextId, nullptr, nullptr);
    for (auto& l : lines) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.c_str()));
    createWindow(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {w - 11, h, 10, 1}, dlg,
                 IDOK, nullptr, nullptr);
    SendMessageA(dlg, WM_INITDIALOG, 0, 0);
    focusFirstTabStop(windowOf(dlg));
    windowOf(dlg)->style |= WS_VISIBLE;
    runModal(dlg, hWndMain);
    return TRUE;
}
