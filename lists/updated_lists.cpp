#include "lists/updated_lists.h"

#include <vector>

#include "lists/list_store.h"

namespace {

struct ListState {
    LISTSTORE* list;
    bool updated, shown;
};
std::vector<ListState> LISTS;

ListState& stateOf(LISTSTORE& list) {
    for (ListState& l : LISTS)
        if (l.list == &list) return l;
    LISTS.push_back({&list, false, false});
    return LISTS.back();
}

}  // namespace

void LISTUPDATED(LISTSTORE& list) { stateOf(list).updated = true; }

void LISTPAGESHOWN(LISTSTORE& list) { stateOf(list).shown = true; }

void SAVEUPDATEDLISTS(HWND) {
    for (ListState& l : LISTS) {
        if (!l.updated || l.shown) continue;
        l.list->save();
        l.updated = false;
    }
}

void RESETLISTPAGES() { LISTS.clear(); }
