// The scene as the page reads it: one JSON object per window, and the
// message that brings the page from the scene it has to the one now.
//
// A node: "id", "p" (the parent's id, 0 at top level), "k" (the kind:
// "dialog", "page", "tabs", "button", "check", "radio", "group", "label",
// "edit", "combo", "list", "listview", "find", "help", "other"), "t" (the
// text, `&` of mnemonics kept), "u" ([x, y, w, h] in dialog units relative
// to the parent's client area), "e" (enabled), "f" (focused), "ctl" (a
// control's id, absent for none or IDC_STATIC); and by kind:
//   button    "def"  the default push button
//   check     "ck"   0, 1 or 2 (indeterminate); radio too
//   edit      "pw" password, "num" digits only, "ro" read only, "ml"
//             multiline, "lim" the limit (0: none), "ss"/"se" the selection
//   combo     "cs" ("simple", "dropdown", "list"), "n" items, "sel", "dd"
//             dropped, and while its list shows "top", "hot", "rows"
//   list      "n", "sel", "top", "rows" (the texts of the rows in view)
//   listview  as list, and "cols" with "cw" (their widths in units)
//   tabs      "tabs" (titles), "cur"
//   help      "n" (lines in all), "top", "rows" (the lines in view)
//   find      "st" (what it says of its search: "3 of 41", "Not found", "")
//   dialog    "modal", "x" (a close box), "own" (the owner's id, 0), "icon" ("error",
//             "warning", "information", "question"; absent for none),
//             "hints" (the active window's key hints)
// Ids are numbers (an HWND's value fits a JSON double's integers on the
// platforms we run on: the window manager hands out small handles).
//
// The change: {"t":"scene","full":bool,"nodes":[...],"removed":[ids],
// "order":[top-level ids bottom to top],"focus":id,"active":id,"hints":"..."}
// where a full one holds every node and removes nothing, and otherwise only
// nodes new or unlike their last JSON are sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/ui/scene.h"
#include <nlohmann/json.hpp>

namespace platform::web {

nlohmann::json nodeJson(const platform::ui::SceneNode& node);

// What the page was last sent, so that the next message says only what
// changed since.
class SceneChanges {
public:
    // The message bringing the page to `now`: the whole scene when `full`
    // (the page has nothing yet), else only what changed; nothing when
    // nothing did.
    std::optional<std::string> next(const platform::ui::Scene& now, bool full);

private:
    std::unordered_map<uint64_t, std::string> sent_;  // each node's JSON, as last sent
    nlohmann::json header_;                           // order, focus, active and hints as last sent
};

}  // namespace platform::web
