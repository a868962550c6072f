// GETREGISTRYDATA: the defaults offered on a first run, the settings record,
// then each list's loader.

#include "shell/load_tree.h"

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "pages/merge_round.h"
#include "paths/dir_store.h"
#include "settings/kelvad_data.h"
#include "shell/first_run.h"
#include "users/user_store.h"

void GETREGISTRYDATA() {
    // Seeded first, so that the defaults count as this run's own reading.
    offerDefaultTree();
    // Rounds after this one are other writers': the tree is read after it.
    int64_t newest = 0;
    if (RegLatestRoundA(&newest) == ERROR_SUCCESS) setMergeBase(newest);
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
