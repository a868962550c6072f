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
    RegWriter(std::ostream& out, Encoding encoding) : out_(out), encoding_(encoding) {}

    // "Windows Registry Editor Version 5.00" and a blank line.
    void writeHeader();

    // Starts the block of a key given by its full name ("HKEY_LOCAL_MACHINE\A").
    // Returns false and writes nothing when the name holds a CR or LF.
    bool beginKey(std::string_view fullName);

    // Adds a value line to the current block. Returns false and adds nothing
    // when the name holds a CR or LF.
    bool addValue(std::string_view name, DWORD type, std::string_view data);

    // Ends the block with a blank line and writes it to the stream.
    void endKey();

private:
    void flush();

    std::ostream& out_;
    Encoding encoding_;
    std::string pending_;  // UTF-8 text with LF line ends, not yet written
};

}  // namespace kelvad_reg
