#include "lists/principals_changed.h"

namespace {

uint64_t VERSION = 0;

}  // namespace

void PRINCIPALSCHANGED() { ++VERSION; }

uint64_t PRINCIPALSVERSION() { return VERSION; }
