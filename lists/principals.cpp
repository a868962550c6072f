/*
 * Finds where a user's or group's name stands in the groups and mappings, words the question about
 * it, and changes those places. A rename goes from askRename through referencesTo, which counts,
 * to askAboutReferences, which turns the counts into a box and an answer. carryName and
 * dropFromGroups ask nothing themselves, so the answer has to be had before they run. A list they
 * change is only marked with listUpdated here; saving it is a later step.
 */
#include "lists/principals.h"

#include <string>

#include "lists/list_store.h"
#include "lists/roster.h"
#include "lists/same_name.h"
#include "lists/updated_lists.h"

namespace {

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "is a member of 2 groups and is named by 1 directory mapping"
std::string whoNames(const References& r) {
    // Empty when both counts are zero; askAboutReferences returns before that can happen.
    std::string s;
    if (r.groups) s = "is a member of " + counted(r.groups, "group", "groups");
    if (r.groups && r.mappings) s += " and ";
    if (r.mappings) s += "is named by " + counted(r.mappings, "directory mapping", "directory mappings");
    return s;
}

// "the group and the mapping go on naming", "the 2 groups go on naming"
std::string theyName(const References& r) {
    auto the = [](long n, const char* one, const char* many) {
        return n == 1 ? std::string("the ") + one : "the " + std::to_string(n) + " " + many;
    };
    std::string s;
    if (r.groups) s = the(r.groups, "group", "groups");
    if (r.groups && r.mappings) s += " and ";
    if (r.mappings) s += the(r.mappings, "mapping", "mappings");
    // The verb follows the sum: one group and one mapping make 2, so "go on naming", though each
    // noun is singular.
    return s + (r.groups + r.mappings == 1 ? " goes on naming" : " go on naming");
}

// The live records of `list` that name `name`; none when the list did not
// load completely.
long naming(const ListStore& list, const char* name) {
    long n = 0;
    if (list.incomplete()) return n;
    // liveAt is asked first, so a record that is not live is never searched; each match adds 1.
    for (size_t i = 0, records = list.records(); i < records; ++i) n += list.liveAt(i) && list.namesPrincipal(i, name);
    return n;
}

// Runs `change` on each live record of `list`, which it is saved with when
// any of them changed; nothing when the list did not load completely.
template <class Change>
void changeRecords(ListStore& list, Change change) {
    if (list.incomplete()) return;
    bool changed = false;
    // change(i) stands left of the || so that it runs on every live record; the other way round,
    // the first change would stop all later ones.
    for (size_t i = 0, records = list.records(); i < records; ++i)
        if (list.liveAt(i)) changed = change(i) || changed;
    if (changed) listUpdated(list);
}

}  // namespace

// Asked on every selection of the Paths page, among lists of up to a
// million names: each list's name index finds it by halving.
bool knownPrincipal(const char* name) {
    // "Anyone" is tested first and needs neither list.
    return sameName(name, "Anyone") || listOf(ListKind::users).named(name, -1) ||
        listOf(ListKind::groups).named(name, -1);
}

std::string markedName(const char* name, const char* mark) {
    return std::string(*name ? name : "(empty)") + " " + mark;
}

std::string principalShown(const char* name) {
    return knownPrincipal(name) ? std::string(name) : markedName(name, kUnknownPrincipal);
}

References referencesTo(const char* name, bool asMember) {
    References r;
    // Without asMember the groups stay at 0: members are users, so a group's name among them would
    // mean a user of that name.
    if (asMember) r.groups = naming(listOf(ListKind::groups), name);
    r.mappings = naming(listOf(ListKind::mappings), name);
    return r;
}

int askAboutReferences(HWND owner, bool isUser, const char* name, const char* to, const References& r) {
    // Past this line at least one count is nonzero, which the sentences built below rely on.
    if (!r.groups && !r.mappings) return IDNO;
    const std::string quoted = std::string("\"") + name + "\"";
    const char* kind = isUser ? "user" : "group";
    std::string text = quoted + " " + whoNames(r) + ".\n\n";
    std::string caption = std::string(to ? "Rename " : "Delete ") + (isUser ? "User" : "Group");
    std::string keeps = r.mappings == 1 ? "The mapping keeps the name, so no one can reach its directory"
                                        : "The mappings keep the name, so no one can reach their directories";
    keeps += " until it is given another user or group.";
    // A deleted group ends here when its references were counted with asMember false, as r.groups
    // is then 0. That is why the delete text further down can say "the user" outright.
    if (!to && !r.groups) {
        text += keeps + "\n\nDelete the " + kind + " all the same?";
        return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? IDNO
                                                                                                        : IDCANCEL;
    }
    if (to) {
        text += std::string("Yes: rename it there too, to \"") + to + "\".\n" + "No: rename the " + kind + " only; " +
            theyName(r) + " " + quoted + ".\n" + "Cancel: go back to the editor.";
    } else {
        text += "Yes: delete the user and take it out of " +
            std::string(r.groups == 1 ? "that group" : "those groups") + ".\n" + "No: delete the user and leave " +
            std::string(r.groups == 1 ? "the group as it is" : "the groups as they are") + ".\n" +
            "Cancel: do not delete it.";
        // Added whichever button is pressed, since a delete never touches the mappings.
        if (r.mappings) text += "\n\n" + keeps;
    }
    return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

int askRename(HWND owner, bool isUser, const std::string& old, const char* name) {
    // Compared byte for byte, unlike sameName: "bob" saved as "Bob" is a rename and is asked about
    // when others name it.
    if (old.empty() || old == name) return IDNO;
    return askAboutReferences(owner, isUser, old.c_str(), name, referencesTo(old.c_str(), isUser));
}

void dropFromGroups(const char* name) {
    ListStore& groups = listOf(ListKind::groups);
    // The result of dropPrincipal tells changeRecords whether the list needs saving.
    changeRecords(groups, [&](size_t i) { return groups.dropPrincipal(i, name); });
}

void carryName(const char* from, const char* to, bool asMember) {
    ListStore& groups = listOf(ListKind::groups);
    // Each list goes through its own changeRecords, so one that names nobody by `from` is not
    // marked for saving. The mappings are carried for users and groups alike.
    if (asMember) changeRecords(groups, [&](size_t i) { return groups.carryPrincipal(i, from, to); });
    ListStore& mappings = listOf(ListKind::mappings);
    changeRecords(mappings, [&](size_t i) { return mappings.carryPrincipal(i, from, to); });
}
