// SHBrowseForFolderA: a dialog of our own over the file system. It starts
// at "/", lists the folders of the folder shown; Enter or a double click
// opens one, ".." goes up; OK returns the folder selected, or the one shown
// when none is; Cancel and Esc return nothing.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/text.h"

// What SHBrowseForFolderA hands out: the chosen folder's path.
struct ITEMIDLIST {
    std::string path;
};

namespace platform::ui {

namespace {

constexpr int kTitleId = 100, kPathId = 101, kListId = 102;

struct Browser {
    std::string folder = "/";
    std::string chosen;
    bool ok = false;
};

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
    size_t slash = folder.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The folders in `folder`, sorted as a person reads them.
std::vector<std::string> subfolders(const std::string& folder, bool& readable) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    readable = d != nullptr;
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        struct stat st;
        if (::stat(joinPath(folder, e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) out.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    return out;
}

void show(HWND dlg, Browser& b) {
    bool readable = true;
    std::vector<std::string> names = subfolders(b.folder, readable);
    std::string shown = readable ? b.folder : b.folder + "  (cannot be read)";
    SetDlgItemTextA(dlg, kPathId, shown.c_str());
    HWND list = GetDlgItem(dlg, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (b.folder != "/") SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    for (auto& n : names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

std::string selected(HWND dlg) {
    HWND list = GetDlgItem(dlg, kListId);
    LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (i < 0) return {};
    LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string t(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n));
    return t;
}

void open(HWND dlg, Browser& b) {
    std::string name = selected(dlg);
    if (name.empty()) return;
    b.folder = name == ".." ? parentOf(b.folder) : joinPath(b.folder, name);
    show(dlg, b);
}

INT_PTR CALLBACK browserProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    auto* b = reinterpret_cast<Browser*>(GetWindowLongPtrA(h, DWLP_USER));
    if (msg != WM_COMMAND || !b) return msg == WM_INITDIALOG;
    switch (LOWORD(wp)) {
        case IDOK:
            // Enter in the list opens the folder; the OK button chooses.
            if (GetFocus() == GetDlgItem(h, kListId) && !selected(h).empty()) {
                open(h, *b);
                return TRUE;
            }
            {
                std::string name = selected(h);
                b->chosen = name.empty() ? b->folder : name == ".." ? parentOf(b->folder) : joinPath(b->folder, name);
            }
            b->ok = true;
            EndDialog(h, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(h, IDCANCEL);
            return TRUE;
        case kListId:
            if (HIWORD(wp) == LBN_DBLCLK) open(h, *b);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
    if (!lpbi || !frontEnd()) return nullptr;
    Browser b;
    if (lpbi->pidlRoot) b.folder = lpbi->pidlRoot->path;
    const char* title = lpbi->lpszTitle ? lpbi->lpszTitle : "";
    int w = std::min(70, desktopWidth() - 4), h = std::min(20, desktopHeight() - 4);
    HWND dlg = createDialogWindow("Browse for Folder", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, w, h,
                                  lpbi->hwndOwner, false, {}, browserProc, nullptr);
    if (!dlg) return nullptr;
    SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&b));
    auto make = [&](const char* cls, const char* text, DWORD style, Rect r, int id) {
        createWindow(0, cls, text, WS_CHILD | WS_VISIBLE | style, r, dlg, id, nullptr, nullptr);
    };
    make("STATIC", title, SS_NOPREFIX, {2, 1, w - 2, 1}, kTitleId);
    make("STATIC", "", SS_NOPREFIX | SS_SUNKEN, {2, 2, w - 2, 1}, kPathId);
    make("LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, {2, 4, w - 2, h - 5}, kListId);
    make("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {w - 23, h, 10, 1}, IDOK);
    make("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, {w - 11, h, 10, 1}, IDCANCEL);
    show(dlg, b);
    SendMessageA(dlg, WM_INITDIALOG, 0, 0);
    focusFirstTabStop(windowOf(dlg));
    windowOf(dlg)->style |= WS_VISIBLE;
    runModal(dlg, lpbi->hwndOwner);
    if (!b.ok) return nullptr;
    if (lpbi->pszDisplayName) {
        std::string name = b.chosen == "/" ? "/" : b.chosen.substr(b.chosen.find_last_of('/') + 1);
        std::string_view cut = cutBytes(name, MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, cut.data(), cut.size());
        lpbi->pszDisplayName[cut.size()] = 0;
    }
    return new ITEMIDLIST{b.chosen};
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
    if (!pszPath) return FALSE;
    pszPath[0] = 0;
    if (!pidl || pidl->path.size() >= MAX_PATH) return FALSE;  // a path longer than the buffer is no path
    std::memcpy(pszPath, pidl->path.c_str(), pidl->path.size() + 1);
    return TRUE;
}

void CoTaskMemFree(LPVOID pv) { delete static_cast<ITEMIDLIST*>(pv); }
