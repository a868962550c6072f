// The four lists as the review names them: the page each belongs to, the
// word a line about it begins with, and a short word for each value of an
// entry ("MIME: xhtm description text/x → text/y").
#pragma once

#include <span>
#include <string_view>

#include "lists/list_store.h"
#include "lists/roster.h"

struct ValueWord {
    const char* name;  // the value in the entry's key
    const char* word;  // "description"
    bool flag;         // "1" or "0", shown as on or off
};

struct ListWords {
    ListKind kind;
    int page;          // ReviewPage
    const char* word;  // "Users"
    std::span<const ValueWord> values;
    ListStore& (*store)();
};

// The lists in the sheet's order.
std::span<const ListWords> reviewLists();
// The word for value `name` of an entry of `list`; null when the editor does
// not show the value.
const ValueWord* valueWord(const ListWords& list, std::string_view name);
// The subkey of a group's key that holds its members.
inline constexpr const char* kMembersKey = "Members";
