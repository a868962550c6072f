#include "lists/updated_lists.h"

#include <vector>

#include "lists/list_store.h"
#include "pages/page_protocol.h"

namespace {

struct ListState {
    ListStore* list;
    bool updated, shown;
};
std::vector<ListState> states;

ListState& stateOf(ListStore& list) {
    for (ListState& l : states)
        if (l.list == &list) return l;
    states.push_back({&list, false, false});
    return states.back();
}

}  // namespace

void listUpdated(ListStore& list) { stateOf(list).updated = true; }

void listPageShown(ListStore& list) { stateOf(list).shown = true; }

void saveUpdatedLists(HWND) {
    for (ListState& l : states) {
        if (!l.updated || l.shown) continue;
        l.list->save();
        // A review's save is rolled back: the list is still to be saved.
        if (!inQueryRound()) l.updated = false;
    }
}

void resetListPages() { states.clear(); }
