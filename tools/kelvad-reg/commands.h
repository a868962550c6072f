// The commands of kelvad-reg. Each returns the process's exit code: 0 on
// success, 1 after writing its failure to standard error. The words are the
// command line's, already counted by main().
#pragma once

#include <optional>
#include <string>

namespace kelvad_reg {

// Imports a .reg file in one batch: all of it, or nothing when any line is
// wrong (a name holding a raw CR among them) or any registry call fails
// ("FILE:LINE: what is wrong"). With
// `replace`, the subtree of each of the file's shallowest keys is emptied
// first, in the same batch: below those keys the tree becomes exactly the
// file's, and a backup restored takes away what was added since.
int runImport(const std::string& file, bool replace = false);

// Exports KEY (default the root) and everything below it to `file`
// (default, or "-": standard output) in UTF-8, or UTF-16LE when `utf16`.
// A failed export removes its partly written file. To a terminal, control
// characters in names and data are shown as escapes; anywhere else the
// bytes are exact.
int runExport(bool utf16, const std::optional<std::string>& key, const std::optional<std::string>& file);

// Prints one value's data, or without `value` the key's values as export
// lines followed by its direct subkeys as "name\" lines. To a terminal,
// control characters in names and data are shown as escapes.
int runQuery(const std::string& key, const std::optional<std::string>& value);

// Sets a REG_SZ value of exactly the bytes of `text`, creating the key. A
// key or value name holding a CR or LF is refused.
int runSet(const std::string& key, const std::string& value, const std::string& text);

// Deletes one value, or without `value` the key and its subtree. A missing
// key or value fails; the root itself is refused.
int runDelete(const std::string& key, const std::optional<std::string>& value);

// Lists the journal's rounds newest first, one a line (id, local time,
// user, command line, a summary), or with `id` that round's changes one a
// line. Passwords show as ******** unless `secrets`; `json` writes JSON
// lines instead (see round_json.h). To a terminal, control characters are
// shown as escapes. An unknown id fails; an empty journal prints nothing.
int runHistory(const std::optional<std::string>& id, bool secrets, bool json);

// Reverses round `id` (default: the newest that is neither an undo nor
// undone) as one new round that records it undoes it. A round recorded only
// in part is refused. A change that later writes have overtaken is a
// conflict (see undo_check.h): the undo then lists them and changes nothing,
// or with `force` undoes the rest and says what it skipped.
int runUndo(const std::optional<std::string>& id, bool force);

}  // namespace kelvad_reg
