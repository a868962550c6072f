#include "tests/support/editor_reset.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "settings/kelvad_data.h"
#include "shell/shell.h"
#include "users/user_store.h"

namespace {

// Every text field of the record, for the settings noted as unread.
char* const FIELDS[] = {
    KELVADDATA.dnsEntry,         KELVADDATA.port,              KELVADDATA.indexFileName,
    KELVADDATA.errorPath,        KELVADDATA.cgiPipes,          KELVADDATA.initialProcesses,
    KELVADDATA.maxProcesses,     KELVADDATA.freeProcesses,     KELVADDATA.processTimeToLive,
    KELVADDATA.timeToLiveChecking, KELVADDATA.logPath,         KELVADDATA.commonEnabled,
    KELVADDATA.reverseDnsLookup, KELVADDATA.commonFileName,    KELVADDATA.countEnabled,
    KELVADDATA.countConnects,    KELVADDATA.countKbytes,       KELVADDATA.countFiles,
    KELVADDATA.countFileName,    KELVADDATA.referenceEnabled,  KELVADDATA.referenceFileName,
    KELVADDATA.numberOfDirectories, KELVADDATA.numberOfUsers,  KELVADDATA.numberOfGroups,
    KELVADDATA.numberOfMimeTypes,
};

// A setting stays noted as unread until a save finds its field changed from
// what the page showed. Changing the field to one of two texts (at least one
// differs from the noted one) and saving it through a handle that is no key
// drops the note and writes nothing.
void forgetUnread(char* field) {
    for (const char* other : {"\x01", "\x02"}) {
        if (!UNREADSETTING(field)) return;
        std::strcpy(field, other);
        SAVESETTING(nullptr, "", field);
    }
}

// A store marks its list incomplete when the list's key exists and was not
// read. On a hive that holds no key at all, "not loaded" marks none.
void markListsComplete() {
    const char* was = std::getenv("KELVAD_REGISTRY");
    std::string saved = was ? was : "";
    ::setenv("KELVAD_REGISTRY", "/nonexistent/kelvad-reset/registry.db", 1);
    platform::registry::closeHive();
    PATHSNOTLOADED();
    USERSNOTLOADED();
    GROUPSNOTLOADED();
    MIMENOTLOADED();
    platform::registry::closeHive();
    if (was) ::setenv("KELVAD_REGISTRY", saved.c_str(), 1);
    else ::unsetenv("KELVAD_REGISTRY");
}

}  // namespace

void resetEditor() {
    platform::registry::closeHive();
    for (char* field : FIELDS) forgetUnread(field);
    KELVADDATA = KELVADDATA_RECORD{};
    DIRINFO.clear();
    USERINFO.clear();
    GROUPINFO.clear();
    MIMEINFO.clear();
    markListsComplete();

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
