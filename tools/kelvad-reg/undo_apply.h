// The writes that reverse a round, inside the undo's batch.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tools/kelvad-reg/undo_check.h"

namespace kelvad_reg {

// Reverses the round's `changes` but those `check` skips: first what it
// added, changed and renamed, newest first (values added deleted, keys
// added deleted with their subtrees, values changed set back, keys renamed
// spelt back), then what it deleted in the order it was recorded, so that
// a key comes back before its values and its values in their order. A key
// renamed is spelt back by making it again under its old name with all it
// holds, the registry having no call that renames. "" or the message of the
// first write that failed.
std::string applyUndo(const std::vector<platform::registry::Change>& changes, const UndoCheck& check);

}  // namespace kelvad_reg
