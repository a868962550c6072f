// What the four list stores share: whether their key is there, and their
// count, which is decimal text in KELVADDATA.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// True when the key at `path` (below HKEY_LOCAL_MACHINE) exists and can be read.
bool listKeyExists(const char* path);
// The count as a number (atol of its text).
long countOf(const char* field);
// Writes `n` into a count field of `capacity` bytes as decimal text.
void writeCount(char* field, size_t capacity, long n);
// True when a count as read is a plain decimal number from 0 up: digits
// only, at least one. Anything else ("-1", "abc", "", " 3") says nothing
// about how many entries the server reads, so the list cannot be loaded
// (and must not be saved over) on its strength.
bool validCount(const char* field);
// The number of subkeys of the open `key`, or -1 when it cannot be told.
long subkeyCount(HKEY key);
