#include "lists/roster.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// Zero before any store is made: the stores enroll as the program's
// statics are made, this table being made before them all.
ListStore* stores[4];

size_t slot(ListKind kind) { return static_cast<size_t>(kind); }

}  // namespace

void enrollList(ListKind kind, ListStore& store) { stores[slot(kind)] = &store; }

ListStore& listOf(ListKind kind) {
    if (!stores[slot(kind)]) {
        std::fprintf(stderr, "kelvad: list %zu is not linked into this program\n", slot(kind));
        std::abort();
    }
    return *stores[slot(kind)];
}
