#include "tools/kelvad-reg/reg_writer.h"

#include "tools/kelvad-reg/text_codec.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

void RegWriter::writeHeader() {
    if (encoding_ == Encoding::Utf16le) out_.write("\xFF\xFE", 2);
    pending_ += "Windows Registry Editor Version 5.00\n\n";
    flush();
}

void RegWriter::beginKey(std::string_view fullName) {
    pending_ += '[';
    pending_ += holdsLineBreak(fullName) ? quoted(fullName) : fullName;
    pending_ += "]\n";
}

void RegWriter::addValue(std::string_view name, DWORD type, std::string_view data) {
    pending_ += formatValueLine(name, type, data);
}

void RegWriter::endKey() {
    pending_ += '\n';
    flush();
}

void RegWriter::flush() {
    // Names and data hold no LF by now (a name's is escaped, data with one
    // is in hex), so every LF left ends a line.
    if (forTerminal_) pending_ = visibleControls(pending_, true);
    if (encoding_ == Encoding::Utf8) {
        out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    } else {
        // Converting the block alone gives the same units as converting the
        // whole file would: blocks end at an LF, which no UTF-8 sequence spans.
        std::u16string units;
        for (char16_t u : utf8ToUtf16(pending_)) {
            if (u == u'\n') units += u'\r';
            units += u;
        }
        const std::string bytes = toUtf16leBytes(units);
        out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    pending_.clear();
}

}  // namespace kelvad_reg
