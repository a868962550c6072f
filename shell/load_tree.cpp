// GETREGISTRYDATA: the settings record, then each list's loader.

#include "shell/load_tree.h"

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "settings/kelvad_data.h"
#include "users/user_store.h"

void GETREGISTRYDATA() {
    if (!loadSettings()) {
        // The lists, whose loaders do not run, are not to be saved either.
        for (ListStore* list : {&dirList(), &userList(), &groupList(), &mimeList()}) list->notLoaded();
        return;
    }
    // The list loaders, each whatever the one before it met.
    GETPATHDATA();
    GETUSERDATA();
    GETGROUPSDATA();
    GETMIMEDATA();
}
