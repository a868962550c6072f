// Writing an export: the header, then one block per key. Each key's block is
// put together in memory and handed to the stream when the key ends, so an
// export of any size holds only one key's text at a time.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/win32.h"

namespace kelvad_reg {

enum class Encoding {
    Utf8,     // the bytes as they are, LF line ends, no byte-order mark
    Utf16le,  // FF FE, then the same text in UTF-16LE with CRLF line ends
};

class RegWriter {
public:
    // `forTerminal`: the text goes to a terminal, so control characters in
    // names and data are shown as escapes (see visibleControls); the file
    // is then for reading, not for importing.
    RegWriter(std::ostream& out, Encoding encoding, bool forTerminal = false)
        : out_(out), encoding_(encoding), forTerminal_(forTerminal) {}

    // "Windows Registry Editor Version 5.00" and a blank line.
    void writeHeader();

    // Starts the block of a key given by its full name ("HKEY_LOCAL_MACHINE\A"):
    // [HKEY_LOCAL_MACHINE\A]. A name holding a CR or LF, which the line
    // cannot carry, is written quoted as a value name is, its backslashes
    // doubled and its line breaks as \r and \n: ["HKEY_LOCAL_MACHINE\\A\n"].
    void beginKey(std::string_view fullName);

    // Adds a value line to the current block (see formatValueLine).
    void addValue(std::string_view name, DWORD type, std::string_view data);

    // Ends the block with a blank line and writes it to the stream.
    void endKey();

private:
    void flush();

    std::ostream& out_;
    Encoding encoding_;
    bool forTerminal_;
    std::string pending_;  // UTF-8 text with LF line ends, not yet written
};

}  // namespace kelvad_reg
