#include "tests/support/editor_reset.h"

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "pages/globals.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "settings/kelvad_data.h"
#include "users/user_store.h"

void resetEditor() {
    // The loaders start their notes of what they could not read and their
    // lists' completeness afresh; the record and the tables are as the
    // program begins, for a run whose loaders stop before the lists.
    platform::registry::closeHive();
    KELVADDATA = KelvadDataRecord{};
    DIRINFO.clear();
    USERINFO.clear();
    GROUPINFO.clear();
    MIMEINFO.clear();

    // The main window of the run before stays hidden until destroyed; its
    // WM_DESTROY asks to quit, which the next run must not find waiting.
    if (HWNDMAIN) DestroyWindow(HWNDMAIN);
    platform::ui::setQuitState({});
    HWNDMAIN = nullptr;
    HWNDCTRL = nullptr;
    HINST = nullptr;
    HICONAPP = nullptr;
    SHT1 = SHT2 = SHT3 = SHT4 = SHT5 = SHT6 = SHT7 = SHT8 = 0;
    INDEX = 0;
    BEDIT = false;
    BOKFLAG = false;
}
