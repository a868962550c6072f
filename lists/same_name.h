// How the lists compare names.
#pragma once

// Whether two names are the same to the lists: equal with the ASCII letters
// case ignored, as the registry's keys and the sorted lists compare them.
bool sameName(const char* a, const char* b);
