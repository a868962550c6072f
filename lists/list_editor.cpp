#include "lists/list_editor.h"

#include <cstring>

#include "lists/list_page.h"
#include "lists/same_name.h"
#include "pages/globals.h"

namespace {

// Why `name` may not be saved, with its caption; null when it may.
const char* refusal(const ListStore& store, HWND names, const char* name, const NameCheck& check,
                    const char*& caption) {
    caption = "Incorrect Format";
    if (check.lead && std::strncmp(name, check.lead, std::strlen(check.lead)) != 0) return check.leadText;
    if (check.reserved && std::strcmp(name, check.reserved) == 0) return check.reservedText;
    if (std::strchr(name, '\\')) return check.backslash;
    caption = check.duplicateCaption;
    // Renaming to its own name in another case is fine.
    if (!notListed(names, name) && store.named(name, BEDIT ? INDEX : -1)) return check.duplicate;
    bool keepsName = BEDIT && sameName(store.nameAt(static_cast<size_t>(INDEX)), name);
    if (check.rival && !keepsName && listOf(*check.rival).named(name, -1)) return check.rivalText;
    return nullptr;
}

}  // namespace

bool nameRefused(HWND editor, const ListStore& store, HWND names, const char* name, const NameCheck& check) {
    const char* caption;
    const char* why = refusal(store, names, name, check, caption);
    if (!why) return false;
    MessageBoxA(editor, why, caption, MB_OK | MB_ICONEXCLAMATION);
    return true;  // the editor stays open with everything as typed
}

HWND openEditor(HWND editor, LPARAM lParam, std::initializer_list<EditLimit> edits) {
    for (const EditLimit& e : edits)
        SendDlgItemMessageA(editor, e.id, EM_LIMITTEXT, static_cast<WPARAM>(e.capacity - 1), 0);
    return reinterpret_cast<HWND>(lParam);
}

INT_PTR readyToType(HWND editor, int field) {
    SetFocus(GetDlgItem(editor, field));
    return FALSE;
}

void newRecord(ListStore& store) {
    INDEX = static_cast<int32_t>(store.append());
    store.setCount(store.count() + 1);
}

void closeEditor(HWND editor, bool wrote) {
    BOKFLAG = wrote;
    EndDialog(editor, 0);
}

bool editorButton(HWND editor, WPARAM wParam, void (*accept)(HWND editor)) {
    if (LOWORD(wParam) == IDOK) accept(editor);
    else if (LOWORD(wParam) == IDCANCEL) closeEditor(editor, false);
    else return false;
    return true;
}
