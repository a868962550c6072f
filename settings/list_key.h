// What the four list stores share: whether their key is there, and their
// count, which is decimal text in KELVADDATA.
#pragma once

#include <cstddef>

// True when the key at `path` (below HKEY_LOCAL_MACHINE) exists and can be read.
bool LISTKEYEXISTS(const char* path);
// The count as a number (atol of its text).
long COUNTOF(const char* field);
// Writes `n` into a count field of `capacity` bytes as decimal text.
void SETCOUNT(char* field, size_t capacity, long n);
