// Reading a .reg file: its bytes become the list of changes it asks for, or
// the first thing wrong with it. Nothing here touches the registry, so that
// an import can refuse a bad file before it writes anything.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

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

// Parses a whole .reg file.
//
// The bytes may be UTF-8 (a leading UTF-8 byte-order mark is skipped) or
// UTF-16LE after the mark FF FE, which is converted to UTF-8 first (a lone
// U+DC80..U+DCFF standing for a stray byte, any other lone surrogate refused
// at its line); the mark FE FF is refused. Lines end with LF or CRLF. UTF-8
// files are taken as bytes: names and texts keep whatever bytes they hold.
//
// Line 1 must be "Windows Registry Editor Version 5.00" or "REGEDIT4". In a
// 5.00 file the data of hex(1), hex(2) and hex(7) is UTF-16LE and is stored
// as UTF-8; in a REGEDIT4 file it is stored as written.
//
// Every value operation repeats the path of the key it belongs to. On a
// fault the operations are of no use, and the error has the line and a short
// lowercase message.
ParseResult parseRegFile(std::string_view file);

}  // namespace kelvad_reg
