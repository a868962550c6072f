// The lines of a .reg file, read one at a time from wherever its bytes come
// from, so that a file of any size costs the memory of its longest line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvad_reg {

// Where the bytes of a file come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `buffer`: how many, 0 at the end, or -1
    // with errno telling why not.
    virtual long read(char* buffer, std::size_t size) = 0;
};

// The bytes of a string in memory.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    long read(char* buffer, std::size_t size) override;

private:
    std::string_view bytes_;
};

// The longest line the reader gives, and the longest a value's data may be
// with its continuation lines: far more than the registry is ever asked to
// hold, far less than would exhaust the memory of a small machine.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

struct LineFault {
    std::size_t line;
    std::string message;  // short and lowercase, without the file name
};

// Splits a file into lines and gives each as UTF-8.
//
// The bytes may be UTF-8 (a leading UTF-8 byte-order mark is skipped) or
// UTF-16LE after the mark FF FE, each line of which is converted to UTF-8
// (a lone U+DC80..U+DCFF standing for a stray byte, any other lone
// surrogate refused at its line); the mark FE FF is refused. Lines end with
// LF or CRLF; a last line without either is a line too. UTF-8 is taken as
// bytes: a line keeps whatever bytes it holds.
class LineReader {
public:
    explicit LineReader(ByteSource& source, std::size_t maxLine = kMaxLineBytes);

    // The next line, without its line end: true. False at the end of the
    // file or at a fault, which fault() then tells.
    bool next(std::string& line);
    // The number of the line given last, from 1.
    std::size_t lineNumber() const { return lineNumber_; }
    const std::optional<LineFault>& fault() const { return fault_; }

private:
    bool fill();  // more bytes into the buffer: false at the end or a fault
    bool start();
    bool nextUtf8(std::string& line);
    bool nextUtf16(std::string& line);
    bool failHere(std::string message);  // a fault at the line being read

    ByteSource& source_;
    std::size_t maxLine_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;  // the unread bytes of the buffer
    bool atEnd_ = false;
    bool started_ = false;
    bool utf16_ = false;
    std::u16string units_;  // the UTF-16 line being read
    std::size_t lineNumber_ = 0;
    std::optional<LineFault> fault_;
};

}  // namespace kelvad_reg
