/*
 * Walks two names together, folding A to Z, until they differ or one ends.
 */
#include "lists/same_name.h"

bool sameName(const char* a, const char* b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return false;
    // Equal only if both ended together: "ab" against "abc" leaves NUL against 'c'.
    return *a == *b;
}
