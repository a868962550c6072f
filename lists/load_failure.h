// What a list's load says when it stops, on the line below "Corrupted
// Registry": which key or value failed, and how, in the words the settings'
// loader uses (pages/registry_error.h). Keys are named below the root key as
// the loaders name them ("\\Users\\bob").
#pragma once

#include <string>

#include "lists/entry_merge.h"
#include "platform/win32.h"

// Listing entry `index` of the open list key failed with `error`: fewer
// entries than `countName` says, or a name longer than `nameLimit` bytes
// (its NUL counted) hold.
std::string entryListFailure(HKEY key, const std::string& keyName, DWORD index, LONG error, DWORD nameLimit,
                             const char* countName);
// Reading the set an entry holds besides its texts (a group's members)
// failed with `error`.
std::string setFailure(HKEY entry, const std::string& entryName, const SetKey& set, LONG error);
// What is neither a value nor a subkey the editor reads could not be read.
std::string unreadable(const std::string& keyName, LONG error);
