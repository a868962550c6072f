// The one way a resource script fails to compile: a message tied to the file
// and line where the fault is, so the build can point the user at it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace kelvad_rc {

// Where a token came from. Tokens of one file share the name.
struct SourcePos {
    std::shared_ptr<const std::string> file;
    int line = 0;  // from 1
};

class CompileError : public std::runtime_error {
public:
    // `what` says what is wrong, without file or line; what() is
    // "FILE:LINE: what", the form compilers and editors understand, or
    // "FILE: what" for line 0, a fault of the file as a whole.
    CompileError(const SourcePos& pos, const std::string& what)
        : std::runtime_error(*pos.file + (pos.line > 0 ? ":" + std::to_string(pos.line) : std::string()) + ": " + what),
          file(*pos.file),
          line(pos.line),
          message(what) {}

    std::string file;
    int line;
    std::string message;
};

}  // namespace kelvad_rc
