/*
 * Cuts a stream of bytes into lines of UTF-8. The first next() has start() look for a byte-order
 * mark, which settles the encoding, and each line then comes from nextUtf8() or nextUtf16(). Both
 * use up the bytes from begin_ to end_ and call fill() when these run short. The first fault stays
 * in fault_, and next() gives false from then on.
 */
#include "tools/kelvad-reg/reg_lines.h"

#include <cerrno>
#include <cstring>

#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

void dropCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::string tooLong(std::size_t limit) { return "line longer than " + std::to_string(limit >> 20) + " MiB"; }

}  // namespace

long StringSource::read(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return static_cast<long>(n);
}

LineReader::LineReader(ByteSource& source, std::size_t maxLine)
    : source_(source), maxLine_(maxLine), buffer_(kBufferBytes) {}

bool LineReader::failHere(std::string message) {
    fault_ = LineFault{lineNumber_ + 1, std::move(message)};
    return false;
}

// Call it only when few bytes are left unread. With the buffer full, the read would be asked for 0
// bytes and its 0 taken for the end of the file.
bool LineReader::fill() {
    if (atEnd_ || fault_) return false;
    // What is left unread (a byte of a UTF-16 unit, the start of a mark)
    // moves to the front, and the read goes after it.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    long n;
    do {
        n = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return failHere(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) {
        atEnd_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
}

bool LineReader::start() {
    started_ = true;
    // The longest mark has three bytes, and a source may give fewer at a time. A shorter file ends
    // the loop through fill().
    while (end_ - begin_ < 3 && fill()) {}
    if (fault_) return false;
    const std::string_view head(buffer_.data() + begin_, end_ - begin_);
    if (head.substr(0, 2) == "\xFE\xFF") {
        fault_ = LineFault{1, "UTF-16 big-endian files are not supported; save it as UTF-16LE or UTF-8"};
        return false;
    }
    if (head.substr(0, 2) == "\xFF\xFE") {
        utf16_ = true;
        begin_ += 2;
    } else if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        begin_ += 3;
    }
    return true;
}

bool LineReader::next(std::string& line) {
    if (!started_ && !start()) return false;
    if (fault_) return false;
    return utf16_ ? nextUtf16(line) : nextUtf8(line);
}

bool LineReader::nextUtf8(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (begin_ == end_ && !fill()) break;
        const char* at = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', available));
        const std::size_t take = lineEnd ? static_cast<std::size_t>(lineEnd - at) : available;
        // Checked before appending, so a file without line ends cannot grow `line` past the limit.
        if (line.size() + take > maxLine_) return failHere(tooLong(maxLine_));
        line.append(at, take);
        // Set even when `take` is 0: an empty line is a line, and only the end of the file with
        // nothing read gives false.
        any = true;
        begin_ += take;
        if (lineEnd) {
            ++begin_;
            break;
        }
    }
    if (fault_ || !any) return false;
    ++lineNumber_;
    dropCarriageReturn(line);
    return true;
}

bool LineReader::nextUtf16(std::string& line) {
    units_.clear();
    bool any = false, ended = false;
    while (!ended) {
        if (end_ - begin_ < 2) {
            if (!fill()) break;
            continue;
        }
        const auto* at = reinterpret_cast<const unsigned char*>(buffer_.data() + begin_);
        const std::size_t pairs = (end_ - begin_) / 2;
        std::size_t i = 0;
        for (; i < pairs; ++i) {
            // Low byte first: 41 00 gives 0x0041.
            const auto unit = static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8));
            any = true;
            if (unit == u'\n') {
                ended = true;
                ++i;
                break;
            }
            units_ += unit;
        }
        begin_ += 2 * i;
        if (units_.size() * 2 > maxLine_) return failHere(tooLong(maxLine_));
    }
    if (fault_) return false;
    // Asked before `any`, so that a single byte after the last LF is a fault and not the end of
    // the file.
    if (!ended && begin_ < end_) return failHere("odd number of bytes in a UTF-16 file");
    if (!any) return false;
    // Converting line by line splits no surrogate pair, since LF is never half of one.
    Utf16Decoded decoded = utf16ToUtf8(units_);
    if (!decoded.ok) return failHere("invalid UTF-16: unpaired surrogate");
    line = std::move(decoded.text);
    ++lineNumber_;
    dropCarriageReturn(line);
    return true;
}

}  // namespace kelvad_reg
