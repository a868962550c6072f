// History as JSON lines, for programs: one object a line, no line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace kelvad_reg {

// `bytes` as a JSON string, quotes included. Control characters, DEL and
// the C1 controls are escaped (so the line is safe on a terminal too); a
// byte that is not part of valid UTF-8 becomes the lone surrogate escape
// \udc80..\udcff that the tool's UTF-16 forms use for it, so nothing is lost.
std::string jsonString(std::string_view bytes);

// "2024-05-01T12:03:04.123Z": milliseconds since 1970 in UTC, ISO 8601.
std::string utcTime(int64_t ms);

// {"id":12,"time":"...","user":"alice","command":["kelvad-reg","set",...],
//  "summary":"...","undoes":null,"undone_by":14,"cut":false,"changes":3}
// The command as shownCommand shows it.
std::string roundJson(const platform::registry::Round& round, std::string_view summary, bool secrets);

// {"kind":"value_changed","key":"HKEY_LOCAL_MACHINE\\...","name":"Port",
//  "old":{"type":1,"text":"80"},"new":{"type":1,"text":"8080"}}
// Keys have no "name" but when renamed (the new name), and no data. Data is
// "text" (its exact bytes) for the string types when valid UTF-8, else
// "hex"; a secret value's is {"type":1,"masked":true} unless `secrets`.
std::string changeJson(const platform::registry::Change& change, bool secrets);

}  // namespace kelvad_reg
