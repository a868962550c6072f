// How history and undo write the journal's rounds and changes for a reader.
// The text is the hive's bytes as they are; a caller writing to a terminal
// makes it printable (visibleControls).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace kelvad_reg {

// Where the editor's tree lies: summaries show paths below it.
inline constexpr std::string_view kEditorTree = "SOFTWARE\\MELDRIX\\Kelvad";

// A round's id from the command line: digits only, from 1 up; false else.
bool parseRoundId(std::string_view word, int64_t& id);

// "2024-05-01 12:03:04", in the local time zone, of milliseconds since 1970.
std::string localTime(int64_t ms);

// The round's command line as shown: the TEXT of a `kelvad-reg set` of a
// password is ******** unless `secrets`, as the password is in the changes.
std::vector<std::string> shownCommand(const platform::registry::Round& round, bool secrets);

// What marks a round: "undo of 12", "undone by 14", "cut: undo is not
// possible for this round", joined by "; "; "" for none.
std::string roundMarks(const platform::registry::Round& round);

// "12  2024-05-01 12:03:04  alice  kelvad-reg set ...", and the marks in
// brackets after them.
std::string roundHeading(const platform::registry::Round& round, bool secrets);

// Whether a value's data is kept from view unless asked for: a password's.
bool isSecretValue(std::string_view name);

// A value's data as a .reg line would have it, on one line: "80",
// dword:0000001e; ******** for a secret value unless `secrets`.
std::string dataText(std::string_view name, DWORD type, std::string_view data, bool secrets);

// A value's name and data as a .reg line would have them, on one line:
// "Port": "80", @: dword:0000001e (the data as dataText shows it).
std::string valueText(std::string_view name, DWORD type, std::string_view data, bool secrets);

// One change on one line, no line end, its key by its full name:
//   + key HKEY_LOCAL_MACHINE\...\Users\alice        - key ...
//   ~ key HKEY_LOCAL_MACHINE\...\Users\Alice renamed to alice
//   + HKEY_LOCAL_MACHINE\...\HTTPd "X": "5"          - ... "X": "5"
//   ~ HKEY_LOCAL_MACHINE\...\HTTPd "Port": "80" → "8080"
std::string changeLine(const platform::registry::Change& change, bool secrets);

// A key's full name for one line: one holding a line break is quoted as
// the export quotes it.
std::string keyText(std::string_view path);

}  // namespace kelvad_reg
