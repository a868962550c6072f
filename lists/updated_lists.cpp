#include "lists/updated_lists.h"

#include <vector>

#include "lists/list_store.h"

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
        // Saved with every round from now on: a round that fails, or a
        // review, which is rolled back, must not leave it unsaved, and a
        // list saved again as it is writes nothing.
        l.list->save();
    }
}

void resetListPages() { states.clear(); }
