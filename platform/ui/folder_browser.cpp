// SHBrowseForFolderA: a dialog of our own over the file system. It starts
// at "/", or where the caller's callback sends it with BFFM_SETSELECTIONA
// once it is shown, and lists the folders of the folder shown. In the list
// Enter, Right or a double click opens a folder; Enter or a double click on
// "..", Backspace or Left goes up, selecting the folder left; typed letters
// jump to a folder by the beginning of its name. OK, or Enter with nothing
// selected, returns the folder selected, or the one shown when none is;
// Cancel and Esc return nothing.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/front_end.h"
#include "platform/ui/placement.h"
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
    std::vector<std::string> entries;  // the list's items, in its order
    std::string chosen;
    bool ok = false;
};

Browser* browserOf(HWND dlg) { return reinterpret_cast<Browser*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
    size_t slash = folder.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folders in `folder`, sorted as a person reads them.
std::vector<std::string> subfolders(const std::string& folder, bool& readable) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    readable = d != nullptr;
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        if (isFolder(joinPath(folder, e->d_name))) out.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
    return out;
}

// The folder a caller asks to open at, or "" to stay where the browser is.
// Only a path from the top counts: a relative one would be relative to a
// working folder the browser cannot know. "." and ".." parts and trailing
// slashes are taken as written, not through links; a path to a file opens
// at the file's folder.
std::string folderToOpen(const std::string& path) {
    if (path.empty() || path[0] != '/') return {};
    std::string f = std::filesystem::path(path).lexically_normal().string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    if (isFolder(f)) return f;
    struct stat st;
    return ::stat(f.c_str(), &st) == 0 ? parentOf(f) : std::string();
}

std::string selected(HWND dlg, const Browser& b) {
    LRESULT i = SendDlgItemMessageA(dlg, kListId, LB_GETCURSEL, 0, 0);
    return i >= 0 && static_cast<size_t>(i) < b.entries.size() ? b.entries[static_cast<size_t>(i)] : std::string();
}

// Shows b.folder, with the entry `select` selected when it is there.
void show(HWND dlg, Browser& b, const std::string& select = {}) {
    bool readable = true;
    std::vector<std::string> names = subfolders(b.folder, readable);
    std::string shown = readable ? b.folder : b.folder + "  (cannot be read)";
    SetDlgItemTextA(dlg, kPathId, shown.c_str());
    b.entries.clear();
    if (b.folder != "/") b.entries.emplace_back("..");
    b.entries.insert(b.entries.end(), names.begin(), names.end());
    HWND list = GetDlgItem(dlg, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (auto& e : b.entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    auto at = std::find(b.entries.begin(), b.entries.end(), select);
    WPARAM sel = static_cast<WPARAM>(select.empty() || at == b.entries.end() ? -1 : at - b.entries.begin());
    SendMessageA(list, LB_SETCURSEL, sel, 0);
}

// Goes up one folder, with the folder left selected so that Right or Enter
// goes straight back in.
void up(HWND dlg, Browser& b) {
    if (b.folder == "/") return;
    std::string left = b.folder.substr(b.folder.find_last_of('/') + 1);
    b.folder = parentOf(b.folder);
    show(dlg, b, left);
}

void open(HWND dlg, Browser& b) {
    std::string name = selected(dlg, b);
    if (name.empty()) return;
    if (name == "..") return up(dlg, b);
    b.folder = joinPath(b.folder, name);
    show(dlg, b);
}

// The browser's keys, seen before the dialog manager and the list: Enter
// on an entry opens it (Enter with none selected falls through to OK).
bool browserKeys(HWND dlg, const MSG& msg) {
    Browser* b = browserOf(dlg);
    if (!b) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_BACK) {
        up(dlg, *b);
        return true;
    }
    if (msg.hwnd != GetDlgItem(dlg, kListId) || msg.message != WM_KEYDOWN) return false;
    std::string name = selected(dlg, *b);
    switch (msg.wParam) {
        case VK_LEFT: up(dlg, *b); return true;
        case VK_RIGHT:
            if (!name.empty() && name != "..") open(dlg, *b);
            return true;
        case VK_RETURN:
            if (name.empty()) return false;
            open(dlg, *b);
            return true;
        default: return false;
    }
}

INT_PTR CALLBACK browserProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Browser* b = browserOf(h);
    if (msg == WM_INITDIALOG || !b) return msg == WM_INITDIALOG;
    if (msg == BFFM_SETSELECTIONA) {
        // wParam TRUE: lParam is a path; FALSE: a chosen folder of ours.
        std::string path = !lp ? "" : wp ? reinterpret_cast<LPCSTR>(lp) : reinterpret_cast<LPCITEMIDLIST>(lp)->path;
        std::string folder = folderToOpen(path);
        if (!folder.empty()) {
            b->folder = folder;
            show(h, *b);
        }
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wp)) {
        case IDOK: {
            std::string name = selected(h, *b);
            b->chosen = name.empty() ? b->folder : name == ".." ? parentOf(b->folder) : joinPath(b->folder, name);
            b->ok = true;
            EndDialog(h, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case kListId:
            if (HIWORD(wp) == LBN_DBLCLK) open(h, *b);
            return TRUE;
    }
    return FALSE;
}

// Sizes the browser to the room over its owner, a free row below its
// buttons: at the start and on every resize.
void fitBrowser(HWND dlg) {
    Window* d = windowOf(dlg);
    if (!d) return;
    const Rect room = roomOver(d->owner);
    const int w = std::max(30, std::min(70, room.w - 2)), h = std::max(10, std::min(20, room.h - 2));
    d->rect = placeIn(room, w + 2, h + 2);
    const struct {
        int id;
        Rect r;
    } places[] = {{kTitleId, {2, 1, w - 2, 1}},
                  {kPathId, {2, 2, w - 2, 1}},
                  {kListId, {2, 4, w - 2, h - 6}},
                  {IDOK, {w - 23, h - 1, 10, 1}},
                  {IDCANCEL, {w - 11, h - 1, 10, 1}}};
    for (const auto& p : places)
        if (Window* c = windowOf(GetDlgItem(dlg, p.id))) c->rect = p.r;
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
    if (!lpbi || !frontEnd()) return nullptr;
    Browser b;
    if (lpbi->pidlRoot) b.folder = lpbi->pidlRoot->path;
    const char* title = lpbi->lpszTitle ? lpbi->lpszTitle : "";
    HWND dlg = createDialogWindow("Browse for Folder", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 1, 1,
                                  lpbi->hwndOwner, false, {}, browserProc, nullptr);
    if (!dlg) return nullptr;
    SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&b));
    auto make = [&](const char* cls, const char* text, DWORD style, int id) {
        createWindow(0, cls, text, WS_CHILD | WS_VISIBLE | style, {0, 0, 1, 1}, dlg, id, nullptr, nullptr);
    };
    make("STATIC", title, SS_NOPREFIX, kTitleId);
    make("STATIC", "", SS_NOPREFIX | SS_SUNKEN, kPathId);
    make("LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, kListId);
    make("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK);
    make("BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL);
    fitBrowser(dlg);
    windowOf(dlg)->hints = "Enter Open  \u2190 Up  \u2192 In  Tab Field  Esc Cancel";
    windowOf(dlg)->relayout = [dlg] { fitBrowser(dlg); };
    show(dlg, b);
    SendMessageA(dlg, WM_INITDIALOG, 0, 0);
    focusFirstTabStop(windowOf(dlg));
    windowOf(dlg)->style |= WS_VISIBLE;
    if (lpbi->lpfn) lpbi->lpfn(dlg, BFFM_INITIALIZED, 0, lpbi->lParam);
    runModal(dlg, lpbi->hwndOwner, browserKeys);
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
