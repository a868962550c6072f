// One driver for the four list pages. A list page shows its store's names in
// a sorted simple combo box, with New, Edit and Delete through the list's
// editor (lists/list_editor.h), and a notice when the list could not be read
// completely or holds more entries than counted. Each page is described by
// one table (ListPageDesc) and run by listPageProc.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "lists/list_page.h"
#include "lists/list_store.h"
#include "platform/win32.h"

// The controls of a list page.
struct ListControls {
    int list, add, edit, remove, notice;
};

// What a list page calls its entries.
struct ListWords {
    const char* what;  // in "The user list could not be read completely"
    const char* one;   // "user", "users": the entries stored beyond the count,
    const char* many;  // and the many in "the server reads at most 999999 users"
};

struct ListPageDesc {
    ListStore& (*store)();
    void (*fetch)(HWND page);  // the list's save step: FETCHUSERDATA
    LONG* done;                // the page's flag: SHT6
    const char* editor;        // the editor's template
    DLGPROC editorProc;        // given the page's list as lParam
    ListControls id;
    ListWords words;
    // Asked before entry `name` is deleted: IDCANCEL keeps it, and the answer
    // goes to `deleted` after it went (null: nothing asked, IDNO).
    int (*askDelete)(HWND page, const char* name) = nullptr;
    void (*deleted)(const char* name, int answer) = nullptr;
    // The selection moved to record `i` (also INDEX): the page shows it.
    void (*selected)(HWND page, size_t i) = nullptr;
};

// The dialog procedure of the page `list` describes.
INT_PTR listPageProc(const ListPageDesc& list, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// `store` loads again from the hive; the page showing it, if any, shows what
// loaded, the entry selected before still selected where it is still there,
// and what was typed in the list's field kept.
void reloadList(ListStore& store);
// The sheet's callback of a list page: it creates the page.
UINT listPageCallback(UINT message);
