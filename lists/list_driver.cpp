#include "lists/list_driver.h"

#include <cstring>
#include <string>
#include <vector>

#include "lists/updated_lists.h"
#include "pages/globals.h"
#include "pages/page_protocol.h"

namespace {

// The page showing each list, one at most: told when its store loads again.
std::vector<std::pair<const ListPageDesc*, HWND>> pages;

void enrollPage(const ListPageDesc& list, HWND page) {
    for (auto& p : pages)
        if (&p.first->store() == &list.store()) return void(p = {&list, page});
    pages.emplace_back(&list, page);
}

const ListPageDesc& described(HWND page) {
    return *reinterpret_cast<const ListPageDesc*>(GetWindowLongPtrA(page, DWLP_USER));
}

// The editor is given the page's list: it holds every entry's name.
void runEditor(const ListPageDesc& list, HWND page) {
    DialogBoxParamA(HINST, list.editor, page, list.editorProc,
                    reinterpret_cast<LPARAM>(GetDlgItem(page, list.id.list)));
    // Back on the list the entry was added to or edited in, not on the
    // button that opened the editor: Enter then is the sheet's OK, as its
    // hint line says, and letters typed go to the list's field.
    SetFocus(GetDlgItem(page, list.id.list));
}

// The page's list shows the store's index: told of a change, it reads the
// index again, `sel` selected (CB_ERR: nothing, as when the selected item
// of a list's own went).
void shown(const ListPageDesc& list, HWND page, LRESULT sel) {
    SendDlgItemMessageA(page, list.id.list, CB_SETSOURCE, static_cast<WPARAM>(sel),
                        reinterpret_cast<LPARAM>(list.store().names().source()));
}

// The page's list now differs from what it last saved: Apply is enabled.
void changed(HWND page) { SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0); }

// After a delete nothing is selected, and the field, which keeps its text
// as the items change, is emptied with the selection: it never shows a
// name that is gone, nor one Edit and Delete would not act on.
void selectNothing(const ListPageDesc& list, HWND page) {
    SendDlgItemMessageA(page, list.id.list, CB_SETCURSEL, static_cast<WPARAM>(CB_ERR), 0);
}

void deleteSelected(const ListPageDesc& list, HWND page) {
    ListStore& store = list.store();
    LRESULT at;
    std::string text = selectedItem(page, list.id.list, at);
    if (at == CB_ERR) return;
    int answer = list.askDelete ? list.askDelete(page, text.c_str()) : IDNO;
    if (answer == IDCANCEL) return;
    INDEX = static_cast<int32_t>(store.find(text.c_str()));
    if (INDEX >= 0) store.remove(static_cast<size_t>(INDEX));
    shown(list, page, CB_ERR);
    if (INDEX >= 0) {
        changed(page);
        if (list.deleted) list.deleted(text.c_str(), answer);
    }
    selectNothing(list, page);
}

void command(const ListPageDesc& list, HWND page, int id) {
    ListStore& store = list.store();
    NameIndex& names = store.names();
    LRESULT at;
    if (id == list.id.add) {
        // The count is read back with the loader's limit of digits.
        if (listFull(page, store.count(), static_cast<int>(store.desc().digits), list.words.many)) return;
        BEDIT = false;
        runEditor(list, page);
        if (!BOKFLAG) return;
        changed(page);
        const size_t to = names.insert(static_cast<size_t>(INDEX));
        shown(list, page, selectionAfterAdd(SendDlgItemMessageA(page, list.id.list, CB_GETCURSEL, 0, 0), to));
    } else if (id == list.id.edit) {
        std::string text = selectedItem(page, list.id.list, at);
        if (at == CB_ERR || (INDEX = static_cast<int32_t>(store.find(text.c_str()))) < 0) return;
        const size_t was = names.place(static_cast<size_t>(INDEX));
        store.changing(static_cast<size_t>(INDEX));
        BEDIT = true;
        runEditor(list, page);
        if (!BOKFLAG) return;
        changed(page);
        if (was == NameIndex::kNone) return;
        // Out of its place, the selection with it, and into its new one.
        names.eraseAt(was);
        shown(list, page, CB_ERR);
        names.insert(static_cast<size_t>(INDEX));
        shown(list, page, CB_ERR);
    } else if (id == list.id.remove) {
        deleteSelected(list, page);
    }
}

void showSelected(const ListPageDesc& list, HWND page) {
    LRESULT at;
    std::string text = selectedItem(page, list.id.list, at);
    if (at == CB_ERR || (INDEX = static_cast<int32_t>(list.store().find(text.c_str()))) < 0) return;
    list.selected(page, static_cast<size_t>(INDEX));
}

// The page's save step: its list, and for users and groups the lists a
// rename or a delete there changed whose pages were never shown.
void save(HWND page) {
    const ListPageDesc& list = described(page);
    list.fetch(page);
    if (holdsPrincipals(list.store().desc().kind)) saveUpdatedLists(page);
}

void show(const ListPageDesc& list, HWND page) {
    const ListStore& store = list.store();
    *list.done = 0;
    SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&list));
    enrollPage(list, page);
    listPageShown(list.store());
    // Every live record's name, read by the list as it shows them.
    SendDlgItemMessageA(page, list.id.list, CB_SETSOURCE, 0, reinterpret_cast<LPARAM>(store.names().source()));
    if (store.incomplete()) {
        // Shown as loaded, but not to be changed: a save keeps the stored list.
        showIncomplete(page, {list.id.add, list.id.edit, list.id.remove}, list.id.notice, list.words.what);
    } else {
        showSurplus(page, list.id.notice, store.surplus(), list.words.one, list.words.many);
    }
}

}  // namespace

void reloadList(ListStore& store) {
    HWND page = nullptr;
    const ListPageDesc* list = nullptr;
    for (auto& p : pages)
        if (&p.first->store() == &store && IsWindow(p.second)) list = p.first, page = p.second;
    if (!page) return store.load();
    LRESULT at;
    const std::string text = selectedItem(page, list->id.list, at);
    store.load();
    // The same source told again: the field keeps what was typed in it.
    const long i = at == CB_ERR ? -1 : store.find(text.c_str());
    const size_t k = i < 0 ? NameIndex::kNone : store.names().place(static_cast<size_t>(i));
    shown(*list, page, k == NameIndex::kNone ? CB_ERR : static_cast<LRESULT>(k));
    if (k != NameIndex::kNone && list->selected) list->selected(page, static_cast<size_t>(i));
}

UINT listPageCallback(UINT message) { return message == PSPCB_CREATE ? 1 : 0; }

INT_PTR listPageProc(const ListPageDesc& list, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: show(list, page); return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) command(list, page, LOWORD(wParam));
            else if (LOWORD(wParam) == list.id.list && HIWORD(wParam) == CBN_SELCHANGE && list.selected)
                showSelected(list, page);
            return TRUE;
        case WM_NOTIFY: return pageNotify(page, lParam, list.done, save);
        case WM_HELP: pageHelp(page); return TRUE;
    }
    return FALSE;
}
