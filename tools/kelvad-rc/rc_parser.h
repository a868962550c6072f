// Reading a resource script: its dialogs and icons, or the first fault in
// it with the file and line where it is.
//
// The accepted syntax, keywords in any ASCII case:
//
//   ID DIALOG x, y, cx, cy            ID DIALOGEX x, y, cx, cy [, helpid]
//   [STYLE style] [EXSTYLE style] [CAPTION "text"]
//   [FONT size, "name" [, weight [, italic [, charset]]]]
//   BEGIN (or {)  control statements  END (or })
//
//   ID ICON "file"
//
// ID is a number 1..65535 or a name: a #define'd or built-in name gives its
// number, any other identifier or a quoted string is the name as written.
// Each header statement may be given once, in any order. Controls are those
// of control_kinds.h. A statement ends where the next one begins; anything
// else on the line of its last token is reported as garbage after it.
#pragma once

#include <string>

#include "tools/kelvad-rc/rc_preprocessor.h"
#include "tools/kelvad-rc/resource_script.h"

namespace kelvad_rc {

// Parses the script at `path` with the files it includes, read through
// `read`. Throws CompileError for the first fault.
//
// Styles: a dialog without STYLE starts from WS_POPUP | WS_BORDER |
// WS_SYSMENU, with STYLE from nothing; CAPTION adds WS_CAPTION and FONT adds
// DS_SETFONT to that start. A control starts from WS_CHILD | WS_VISIBLE and
// its statement's default. The style written then adds its bits, and NOT
// takes bits away from that start (never from what is written).
// Ranges: x, y, cx, cy fit a 16-bit signed number; control ids lie in
// -32768..65535; resource ids in 1..65535; the font size in 0..65535.
// A dialog number or name (names with ASCII case ignored) given twice is an
// error, and so is an icon's.
ResourceScript parseResourceScript(const std::string& path, const FileReader& read);

}  // namespace kelvad_rc
