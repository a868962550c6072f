/*
 * Holds the one counter, starting at zero, that both functions share.
 */
#include "lists/principals_changed.h"

namespace {

uint64_t version = 0;

}  // namespace

void principalsChanged() { ++version; }

uint64_t principalsVersion() { return version; }
