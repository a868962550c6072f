// Looking up the dialogs and icons of the program's resource table, the way
// the platform finds a template by MAKEINTRESOURCE(id) or by name.
#include "platform/text/no_case.h"
#include "platform/ui/dialog_template.h"

namespace platform::ui {

namespace {

// The first of `count` records whose id or name `nameOrId` gives. A number
// only finds numbered records and a name only named ones, so a named record
// (id 0) is never found by number.
template <typename Record>
const Record* find(const Record* records, int count, LPCSTR nameOrId) {
    if (nameOrId == nullptr || records == nullptr) return nullptr;
    if (IS_INTRESOURCE(nameOrId)) {
        const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(nameOrId));
        for (int i = 0; i < count; ++i) {
            if (records[i].name == nullptr && records[i].id == id) return &records[i];
        }
        return nullptr;
    }
    // Names match with ASCII letters' case ignored; other bytes (UTF-8) must
    // be equal, as the platform compares resource names.
    for (int i = 0; i < count; ++i) {
        if (records[i].name != nullptr && text::equalsNoCase(records[i].name, nameOrId)) return &records[i];
    }
    return nullptr;
}

}  // namespace

const DialogTemplate* findDialog(LPCSTR nameOrId) {
    return find(moduleResources.dialogs, moduleResources.dialogCount, nameOrId);
}

const IconResource* findIcon(LPCSTR nameOrId) {
    return find(moduleResources.icons, moduleResources.iconCount, nameOrId);
}

}  // namespace platform::ui
