#include "lists/lists_saved.h"

#include "lists/list_driver.h"
#include "lists/list_store.h"
#include "lists/roster.h"

void listsSaved(bool others) {
    for (ListKind kind : {ListKind::mappings, ListKind::users, ListKind::groups, ListKind::mimeTypes}) {
        ListStore& store = listOf(kind);
        store.saved();
        // What could not be read whole is neither saved nor read again.
        if (others && !store.incomplete()) reloadList(store);
    }
}
