// The commands of kelvad-reg. Each returns the process's exit code: 0 on
// success, 1 after writing its failure to standard error. The words are the
// command line's, already counted by main().
#pragma once

#include <optional>
#include <string>

namespace kelvad_reg {

// Imports a .reg file in one batch: all of it, or nothing when any line is
// wrong or any registry call fails ("FILE:LINE: what is wrong").
int runImport(const std::string& file);

// Exports KEY (default the root) and everything below it to `file`
// (default, or "-": standard output) in UTF-8, or UTF-16LE when `utf16`.
// A key or value name holding a CR or LF fails the export, and a partly
// written file is removed.
int runExport(bool utf16, const std::optional<std::string>& key, const std::optional<std::string>& file);

// Prints one value's data, or without `value` the key's values as export
// lines followed by its direct subkeys as "name\" lines.
int runQuery(const std::string& key, const std::optional<std::string>& value);

// Sets a REG_SZ value of exactly the bytes of `text`, creating the key.
int runSet(const std::string& key, const std::string& value, const std::string& text);

// Deletes one value, or without `value` the key and its subtree. A missing
// key or value fails; the root itself is refused.
int runDelete(const std::string& key, const std::optional<std::string>& value);

}  // namespace kelvad_reg
