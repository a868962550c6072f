/*
 * Turns the text of a .reg file into operations, one for each successful call of next(). The first
 * call checks the header; after that oneLine() looks at a line's first character and hands it to
 * keyLine() or valueLine(), which fill the caller's Operation through produce(). A key line sets
 * the path that the value lines after it belong to, and hexData() takes continuation lines from
 * the same reader. The first fault is kept in error_ and ends the parsing for good.
 */
#include "tools/kelvad-reg/reg_parser.h"

#include <cstdint>

#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) { return trimRight(trimLeft(s)); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsAsciiNoCase(s.substr(0, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads 1 to 8 hex digits making up all of `s`.
std::optional<std::uint32_t> parseHex32(std::string_view s) {
    // Eight digits fill 32 bits exactly, so the shift below loses none: "1f" gives 1, then 1 * 16
    // + 15 = 31.
    if (s.empty() || s.size() > 8) return std::nullopt;
    std::uint32_t n = 0;
    for (char c : s) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        n = (n << 4) | static_cast<std::uint32_t>(d);
    }
    return n;
}

// A short, printable excerpt of file text for a message: long enough to
// show a whole root or key name, short enough for one line.
std::string excerpt(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // turn into '?'.
    for (char c : s.substr(0, kShown)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > kShown) out += "...";
    return out;
}

struct Fault {
    std::size_t line;
    std::string message;
};

// Data joined from a line and its continuation lines, remembering where each
// line's part starts so that a fault is told at its own line.
struct JoinedData {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> parts;  // {offset, line}

    std::size_t lineAt(std::size_t offset) const {
        std::size_t line = parts.front().second;
        for (const auto& [start, number] : parts) {
            if (start <= offset) line = number;
        }
        return line;
    }
};

}  // namespace

class RegParser::Impl {
public:
    explicit Impl(ByteSource& source) : reader_(source) {}

    // Reads on until a line produces an operation, as blank lines and comments give none. False
    // means the end of the file or a fault, and error() tells which.
    bool next(Operation& op) {
        if (error_) return false;
        out_ = &op;
        produced_ = false;
        std::optional<Fault> fault = header_ ? std::nullopt : header();
        while (!fault && !produced_ && reader_.next(line_)) fault = oneLine(trimLeft(line_));
        if (!fault && reader_.fault()) fault = Fault{reader_.fault()->line, reader_.fault()->message};
        if (fault) error_ = ParseError{fault->line, std::move(fault->message)};
        return produced_ && !error_;
    }

    const std::optional<ParseError>& error() const { return error_; }

private:
    std::optional<Fault> header() {
        header_ = true;
        const bool read = reader_.next(line_);
        if (!read && reader_.fault()) return std::nullopt;  // next() tells it
        const std::string_view first = read ? trimRight(line_) : std::string_view();
        if (first == kHeader5) {
            unicodeText_ = true;
        } else if (first != kHeader4) {
            return Fault{1,
                         "not a registry file: the first line must be \"Windows Registry Editor Version 5.00\" "
                         "or \"REGEDIT4\""};
        }
        return std::nullopt;
    }

    // `line` has lost its leading blanks and is a view into line_, so it is good only until the
    // reader is asked for another line.
    std::optional<Fault> oneLine(std::string_view line) {
        if (line.empty() || line.front() == ';') return std::nullopt;
        if (line.front() == '[') return keyLine(line);
        if (line.front() == '"' || line.front() == '@') return valueLine(line);
        return here("not a key, a value or a comment: \"" + excerpt(line) + "\"");
    }

    void produce(Operation&& op) {
        *out_ = std::move(op);
        produced_ = true;
    }

    std::size_t lineNumber() const { return reader_.lineNumber(); }
    Fault here(std::string message) const { return Fault{lineNumber(), std::move(message)}; }

    std::optional<Fault> keyLine(std::string_view line) {
        // The last ']' closes the name, so a name may hold one itself: "[HKLM\a]b]" names
        // "HKLM\a]b". As the line starts with '[', `close` is at least 1 here and the length below
        // cannot wrap.
        const std::size_t close = line.rfind(']');
        if (close == std::string_view::npos) return here("missing ']' at the end of the key name");
        if (!trim(line.substr(close + 1)).empty()) return here("unexpected text after ']'");

        std::string_view name = line.substr(1, close - 1);
        const bool remove = !name.empty() && name.front() == '-';
        if (remove) name.remove_prefix(1);
        // A name holding a line break is exported quoted; no root starts
        // with '"', so the quoted form is no other key's.
        std::string unquoted;
        if (!name.empty() && name.front() == '"') {
            std::string_view after;
            if (std::optional<Fault> fault = quoted(name, "key name", unquoted, after, true)) return fault;
            if (!trim(after).empty()) return here("unexpected text after the quoted key name");
            name = unquoted;
        } else if (name.find('\r') != std::string_view::npos) {
            return here("a key name cannot hold a CR as it is; write the name quoted, with \\r");
        }

        // With no backslash `slash` is npos, and the whole name is taken as the root.
        const std::size_t slash = name.find('\\');
        const std::string_view root = name.substr(0, slash);
        if (root.empty()) return here("missing key name");
        if (!isMachineRoot(root)) {
            return here("unknown root \"" + excerpt(root) + "\": only HKEY_LOCAL_MACHINE can be imported");
        }
        const std::string_view path = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        // Stricter than parseKeyArgument(), which drops one trailing backslash: "[HKLM\A\]" is a
        // fault here.
        if (slash != std::string_view::npos && (path.empty() || hasEmptyLevel(path))) {
            return here("empty key name in the path");
        }
        if (path.find('\0') != std::string_view::npos) return here("a key name cannot hold a NUL byte");
        if (remove && path.empty()) return here("HKEY_LOCAL_MACHINE itself cannot be deleted");

        produce(
            Operation{remove ? OperationKind::DeleteKey : OperationKind::CreateKey, lineNumber(), std::string(path)});
        // After a deleted key no key is open, so a value line is a fault until the next key line
        // that creates one.
        inKey_ = !remove;
        // A copy is needed, since `path` views line_ or a local string and value lines still to
        // come use it.
        keyPath_ = std::string(path);
        return std::nullopt;
    }

    // Reads a quoted string at the start of `s` (which starts with '"'),
    // unescaping \\ and \". A name (`isName`) may hold \r and \n, the line
    // breaks no line can carry, and may not hold a raw CR: that is how the
    // export writes them. `rest` gets what follows the closing quote.
    std::optional<Fault> quoted(std::string_view s, std::string_view what, std::string& out, std::string_view& rest,
                                bool isName = false) {
        // Starts past the opening quote. An escape takes two characters in one round, so an
        // escaped quote does not end the string: "a\"b"=1 gives a"b and leaves =1 in `rest`. `out`
        // is appended to, never cleared, and may be half filled after a fault.
        for (std::size_t i = 1; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"') {
                rest = s.substr(i + 1);
                return std::nullopt;
            }
            if (c == '\\') {
                // A backslash at the very end has nothing to escape, so the string is told as
                // unterminated.
                if (i + 1 == s.size()) break;
                const char next = s[++i];
                if (isName && (next == 'r' || next == 'n')) {
                    out += next == 'r' ? '\r' : '\n';
                } else if (next == '\\' || next == '"') {
                    out += next;
                } else {
                    return here(
                        "unknown escape \"\\" + excerpt(s.substr(i, 1)) + "\" in the " + std::string(what) +
                        (isName ? " (only \\\\, \\\", \\r and \\n are known)" : " (only \\\\ and \\\" are known)"));
                }
            } else if (isName && c == '\r') {
                return here("a " + std::string(what) + " cannot hold a CR as it is; write it as \\r");
            } else {
                out += c;
            }
        }
        return here("unterminated " + std::string(what) + ": missing closing '\"'");
    }

    std::optional<Fault> valueLine(std::string_view line) {
        // Built apart and handed to produce() only at the end, so a fault leaves the caller's
        // Operation as it was. The line number is taken now, before continuation lines move it on.
        Operation op{OperationKind::SetValue, lineNumber(), keyPath_};
        std::string_view rest;
        if (line.front() == '@') {
            // The name stays empty, which stands for the key's default value.
            rest = line.substr(1);
        } else if (std::optional<Fault> fault = quoted(line, "value name", op.valueName, rest, true)) {
            return fault;
        }
        if (op.valueName.find('\0') != std::string::npos) return here("a value name cannot hold a NUL byte");
        rest = trimLeft(rest);
        if (rest.empty() || rest.front() != '=') return here("missing '=' after the value name");
        if (!inKey_) return here("value outside a key");
        const std::string_view data = trim(rest.substr(1));

        std::optional<Fault> fault;
        if (data.empty()) {
            fault = here("missing data after '='");
        } else if (data == "-") {
            // Only the bare dash deletes: "a"=- removes the value, while "a"="-" stores a dash.
            op.kind = OperationKind::DeleteValue;
        } else if (data.front() == '"') {
            op.type = REG_SZ;
            std::string_view after;
            // Read without `isName`, so \r and \n are unknown escapes here, and a raw CR within
            // the string is kept.
            fault = quoted(data, "string", op.data, after);
            if (!fault && !after.empty()) fault = here("unexpected text after the string");
        } else if (startsWithNoCase(data, "dword:")) {
            const std::optional<std::uint32_t> n = parseHex32(data.substr(6));
            if (!n) return here("bad dword \"" + excerpt(data.substr(6)) + "\": expected 1 to 8 hex digits");
            op.type = REG_DWORD;
            // Stored low byte first, the order formatQueryValue() reads: dword:1f becomes 1F 00 00
            // 00.
            for (int shift = 0; shift < 32; shift += 8) op.data += static_cast<char>((*n >> shift) & 0xFF);
        } else if (startsWithNoCase(data, "hex")) {
            // Only the prefix was looked at; hexData() refuses words such as "hexa:" itself.
            fault = hexData(data, op);
        } else {
            fault = here("unknown kind of data \"" + excerpt(data) + "\"");
        }
        if (fault) return fault;
        produce(std::move(op));
        return std::nullopt;
    }

    // hex:bb,... or hex(N):bb,..., continued on the next line while it ends
    // with a backslash. Reads the continuation lines it takes.
    std::optional<Fault> hexData(std::string_view first, Operation& op) {
        // Kept because lineNumber() moves on with each continuation line.
        const std::size_t valueLine = lineNumber();
        JoinedData joined;
        joined.parts.push_back({0, valueLine});
        // Copied before the loop, since `first` views line_ and the next read overwrites it.
        joined.text.assign(first);
        // "hex:01,\" followed by "  02" joins to "hex:01,02". The backslash goes before the part's
        // offset is noted, so the second part starts at 7, where its text really begins.
        while (!joined.text.empty() && joined.text.back() == '\\') {
            joined.text.pop_back();
            if (!reader_.next(line_)) {
                if (reader_.fault()) return Fault{reader_.fault()->line, reader_.fault()->message};
                // The file ended after a backslash. What was joined is parsed as it stands, so
                // "hex:01,\" becomes a fault for the missing byte.
                break;
            }
            const std::string_view more = trim(line_);
            // The reader limits each line by itself; this limits their sum, before the text grows.
            if (joined.text.size() + more.size() > kMaxLineBytes) {
                return here("value data longer than " + std::to_string(kMaxLineBytes >> 20) +
                            " MiB with its continuation lines");
            }
            joined.parts.push_back({joined.text.size(), lineNumber()});
            joined.text += more;
        }
        const std::string_view s = joined.text;
        auto faultAt = [&](std::size_t offset, std::string message) {
            return Fault{joined.lineAt(offset), std::move(message)};
        };

        std::size_t pos = 3;  // past "hex"
        op.type = REG_BINARY;
        if (pos < s.size() && s[pos] == '(') {
            const std::size_t close = s.find(')', pos);
            // In "hex(7):" `pos` is 3 and `close` 5, so the one character at 4 is parsed. Empty
            // brackets are refused by parseHex32().
            const std::optional<std::uint32_t> type =
                close == std::string_view::npos ? std::nullopt : parseHex32(s.substr(pos + 1, close - pos - 1));
            if (!type) return faultAt(pos, "bad type in hex(...): expected 1 to 8 hex digits");
            op.type = *type;
            pos = close + 1;
        }
        if (pos >= s.size() || s[pos] != ':') return faultAt(pos, "missing ':' after hex");
        ++pos;

        auto skipSpaces = [&] {
            while (pos < s.size() && isSpace(s[pos])) ++pos;
        };
        skipSpaces();
        std::string bytes;
        // With nothing after the colon the loop never runs, and the value gets empty data.
        while (pos < s.size()) {
            const int high = pos + 1 < s.size() ? hexDigit(s[pos]) : -1;
            const int low = pos + 1 < s.size() ? hexDigit(s[pos + 1]) : -1;
            // Two digits must be followed by a comma, a blank or the end, so "123" is refused
            // whole rather than read as 12.
            const bool ends = pos + 2 >= s.size() || s[pos + 2] == ',' || isSpace(s[pos + 2]);
            if (high < 0 || low < 0 || !ends) {
                const std::size_t stop = s.find(',', pos);
                return faultAt(
                    pos, "bad hex byte \"" + excerpt(trim(s.substr(pos, stop - pos))) + "\": expected two hex digits");
            }
            bytes += static_cast<char>(high * 16 + low);
            pos += 2;
            skipSpaces();
            if (pos >= s.size()) break;
            if (s[pos] != ',') return faultAt(pos, "expected ',' between hex bytes");
            ++pos;
            skipSpaces();
            // A comma promises another byte, so one at the end is a fault, told at the last line
            // that was joined.
            if (pos >= s.size()) return faultAt(pos, "missing hex byte after ','");
        }

        // Only the three text types are converted, and only under the version 5 header: there
        // 41,00,42,00 becomes "AB", while in a REGEDIT4 file the four bytes stay as they are.
        const bool text = op.type == REG_SZ || op.type == REG_EXPAND_SZ || op.type == REG_MULTI_SZ;
        if (text && unicodeText_) {
            const std::optional<std::u16string> units = fromUtf16leBytes(bytes);
            // Told at the value's first line, as a place in the decoded bytes no longer matches an
            // offset in the joined text.
            if (!units) return Fault{valueLine, "odd number of bytes in UTF-16 text data"};
            Utf16Decoded decoded = utf16ToUtf8(*units);
            if (!decoded.ok) return Fault{valueLine, "invalid UTF-16 in text data: unpaired surrogate"};
            bytes = std::move(decoded.text);
        }
        op.data = std::move(bytes);
        return std::nullopt;
    }

    LineReader reader_;
    std::string line_;  // the line read last
    // Set as soon as the header is tried, so that it is read once.
    bool header_ = false;
    // Whether text in hex data is UTF-16LE, as the header line decides.
    bool unicodeText_ = false;
    bool inKey_ = false;
    std::string keyPath_;
    // The Operation of the running next() call, set anew by each, so produce() must not be reached
    // from elsewhere.
    Operation* out_ = nullptr;
    bool produced_ = false;
    std::optional<ParseError> error_;
};

RegParser::RegParser(ByteSource& source) : impl_(std::make_unique<Impl>(source)) {}
// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it.
RegParser::~RegParser() = default;
bool RegParser::next(Operation& op) { return impl_->next(op); }
const std::optional<ParseError>& RegParser::error() const { return impl_->error(); }

// On a fault the operations read before it are returned along with the error, so a caller must
// look at `error` before using them.
ParseResult parseRegFile(std::string_view file) {
    StringSource source(file);
    RegParser parser(source);
    ParseResult result;
    // One object serves all rounds: it is moved from after each, and produce() assigns it whole
    // again.
    Operation op{OperationKind::CreateKey, 0};
    while (parser.next(op)) result.operations.push_back(std::move(op));
    result.error = parser.error();
    return result;
}

}  // namespace kelvad_reg
