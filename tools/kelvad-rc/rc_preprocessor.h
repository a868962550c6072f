// The directives of a script: #include splices another file's tokens in
// place, #define records a name for number expressions, #pragma is skipped.
// Everything else starting with '#' is refused, since this compiler has no
// conditional compilation and a silently ignored #ifdef would compile the
// wrong dialogs.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/kelvad-rc/rc_lexer.h"

namespace kelvad_rc {

// A #define: the tokens of its value, evaluated only where the name is used
// (as the C preprocessor does), so a header may define names in any order
// and may hold defines the script never needs.
struct Define {
    std::vector<Token> value;  // ends with the EndOfLine of its directive
    SourcePos pos;             // of the name
};

using Defines = std::map<std::string, Define, std::less<>>;

// Gives the bytes of a file, or nothing when it cannot be read. The
// compiler reads the disk; tests hand in files from memory.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads a whole file from the disk.
std::optional<std::string> readFileFromDisk(const std::string& path);

struct PreprocessedScript {
    std::vector<Token> tokens;       // no directives; ends with the main file's EndOfFile
    Defines defines;                 // every #define of every file
    std::vector<std::string> files;  // the main file first, then every included file once
};

// Reads `path` and the files it includes, resolving each #include "name"
// against the folder of the file that says it (an absolute name as it is).
// Throws CompileError: for a file that cannot be read (line 0 for the main
// file), #include <...>, an include cycle, a #define without a name or a
// value, a function-like #define, a name defined again with other tokens,
// and any other directive.
PreprocessedScript preprocess(const std::string& path, const FileReader& read);

}  // namespace kelvad_rc
