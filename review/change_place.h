// Where a changed key lies in the editor's tree: a settings key, a list's
// key, one of its entries (or below one), or outside the tree.
#pragma once

#include <string_view>

#include "review/list_words.h"

enum class Area { settings, list, outside };

struct ChangePlace {
    Area area = Area::outside;
    std::string_view below;           // the path below the root ("HTTPd", "" the root), or below the entry
    const ListWords* list = nullptr;  // Area::list
    std::string_view entry;           // the entry's name; "" for the list's own key
};

// `key` is a path below HKEY_LOCAL_MACHINE as the changes give it; the
// place's views point into it. The root's own ancestors lie outside.
ChangePlace placeOf(std::string_view key);

// The first name of `path` ("Members" of "Members\alice") and what follows it.
std::string_view firstName(std::string_view path);
std::string_view afterFirst(std::string_view path);
