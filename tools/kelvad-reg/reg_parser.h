// Reading a .reg file: its bytes become the changes it asks for, one after
// the other, or the first thing wrong with it. Nothing here touches the
// registry, so that an import can refuse a bad file before it writes
// anything.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"
#include "tools/kelvad-reg/reg_lines.h"

namespace kelvad_reg {

enum class OperationKind {
    CreateKey,    // [ROOT\path]: create the key and its missing levels
    DeleteKey,    // [-ROOT\path]: remove the key and its subtree
    SetValue,     // "name"=data under the current key
    DeleteValue,  // "name"=- under the current key
};

struct Operation {
    OperationKind kind;
    std::size_t line;         // where it is written, from 1 (the header is line 1)
    std::string keyPath{};    // below HKEY_LOCAL_MACHINE, "" the root itself
    std::string valueName{};  // SetValue, DeleteValue: "" is the default value
    DWORD type = REG_NONE;    // SetValue
    std::string data{};       // SetValue: the bytes to store

    bool operator==(const Operation&) const = default;
};

struct ParseError {
    std::size_t line;
    std::string message;  // what is wrong, without the file name or line

    bool operator==(const ParseError&) const = default;
};

struct ParseResult {
    std::vector<Operation> operations;  // complete only when !error
    std::optional<ParseError> error;    // the first fault of the file
};

// Reads a .reg file one operation at a time, so that the memory it takes
// is that of its longest line (see LineReader for the encodings and the
// line ends it reads).
//
// Line 1 must be "Windows Registry Editor Version 5.00" or "REGEDIT4". In a
// 5.00 file the data of hex(1), hex(2) and hex(7) is UTF-16LE and is stored
// as UTF-8; in a REGEDIT4 file it is stored as written. A value's data with
// its continuation lines may be kMaxLineBytes long.
//
// Every value operation repeats the path of the key it belongs to. The
// error has the line and a short lowercase message.
class RegParser {
public:
    explicit RegParser(ByteSource& source);
    ~RegParser();
    RegParser(const RegParser&) = delete;
    RegParser& operator=(const RegParser&) = delete;

    // The next operation of the file: true. False at the end of the file or
    // at its first fault, which error() then tells.
    bool next(Operation& op);
    const std::optional<ParseError>& error() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Parses a whole .reg file held in memory. On a fault the operations are of
// no use.
ParseResult parseRegFile(std::string_view file);

}  // namespace kelvad_reg
