#include "lists/lists_saved.h"

#include <string>

#include "lists/list_driver.h"
#include "lists/list_store.h"
#include "lists/roster.h"
#include "pages/registry_error.h"

namespace {

// Whether a round after `since` changed the list's key or anything below it.
bool changedSince(const ListStore& store, int64_t since) {
    const std::string key = std::string(KELVAD_ROOT "\\") + store.desc().key;
    REGROUNDA round;
    return RegFindRoundA(since, key.c_str(), nullptr, &round) != FALSE;
}

}  // namespace

void listsSaved(bool others, int64_t since) {
    for (ListKind kind : {ListKind::mappings, ListKind::users, ListKind::groups, ListKind::mimeTypes}) {
        ListStore& store = listOf(kind);
        store.saved();
        // What could not be read whole is neither saved nor read again.
        if (others && !store.incomplete() && changedSince(store, since)) reloadList(store);
    }
}
