// What undoing a round would meet in the tree as it is now: the changes of
// the round that later writes have overtaken. Read through the registry,
// inside the undo's batch, before it writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace kelvad_reg {

struct UndoConflict {
    std::size_t change;  // its place among the round's changes
    std::string now;     // what stands in the way: "now holds \"8081\", not \"8080\""
};

struct UndoCheck {
    // For each change: left as it is by the undo. A conflict is; so is all
    // that a key deleted brought with it when that key exists again, and a
    // key added that keeps what later writes put in it.
    std::vector<bool> skip;
    // For each change: goes with a key added above it, whose subtree the
    // undo deletes whole.
    std::vector<bool> withKey;
    std::vector<UndoConflict> conflicts;  // in the round's order
};

// Decides, for the round's `changes`, which can be undone:
//   a value added or changed must hold the round's type and data;
//   a value deleted must be absent, in a key that exists (or that the undo
//     makes again);
//   a key added must exist and hold only what the round put in it;
//   a key deleted must be absent, its parent there;
//   a key renamed must be spelt as the round left it.
// 0, or the failure of a read.
LONG checkUndo(const std::vector<platform::registry::Change>& changes, UndoCheck& out);

// Whether `path` is `top` or lies below it, ASCII case ignored ("" is the root).
bool isAtOrBelow(std::string_view path, std::string_view top);

}  // namespace kelvad_reg
