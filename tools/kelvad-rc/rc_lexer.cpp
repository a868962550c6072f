/*
 * Turns the text of a script into tokens, one per call of next(), which first skips blanks and
 * comments and then picks a reader by the next character. Line ends are dropped in ordinary text
 * but end a directive with an EndOfLine token; inDirective_ tells the two apart. atLineStart_
 * records whether a '#' may still open a directive. Faults are thrown as CompileError with a
 * position.
 */
#include "tools/kelvad-rc/rc_lexer.h"

#include <cstdio>

namespace kelvad_rc {

namespace {

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }
// The newline is left out on purpose: skipSpace() must see it to count lines and end directives.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character for a message: itself when printable ASCII, else \xNN.
std::string shown(char c) {
    // Without the unsigned cast a byte such as 0xE9 could be negative and print as more than two
    // hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) return std::string(1, c);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
    return buffer;
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms,
// surrogates or values past U+10FFFF. The platform's text functions cut
// strings only between characters and rely on it.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // Lead bytes C0 and C1 fall through to the rejection below, since they could only
            // start overlong forms.
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 has a valid shape but decodes to 0,
        // which needs one byte, not three.
        if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
        case TokenKind::Number:
        case TokenKind::Punct: return "'" + token.text + "'";
        case TokenKind::String: {
            constexpr std::size_t kShown = 24;
            if (token.text.size() <= kShown) return "\"" + token.text + "\"";
            return "\"" + token.text.substr(0, kShown) + "...\"";
        }
        case TokenKind::Directive: return "'#" + token.text + "'";
        case TokenKind::EndOfLine: return "end of line";
        case TokenKind::EndOfFile: return "end of file";
    }
    return "?";
}

Lexer::Lexer(std::string_view text, std::shared_ptr<const std::string> file) : text_(text), file_(std::move(file)) {
    // Skips a UTF-8 byte order mark, which would otherwise be rejected as an unexpected character.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

char Lexer::peekChar() const { return atEnd() ? '\0' : text_[pos_]; }

// Looks past spaces and tabs without moving pos_; a newline counts as a character here, and the
// end of the text gives '\0'.
char Lexer::peekNonBlank() const {
    std::size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
    return p < text_.size() ? text_[p] : '\0';
}

// Returns true only when it has just consumed the newline that ends a directive. In all other
// cases it stops at the next token or at the end of the text.
bool Lexer::skipSpace() {
    while (!atEnd()) {
        const char c = text_[pos_];
        if (isBlank(c)) {
            ++pos_;
        } else if (c == '\n') {
            ++pos_;
            ++line_;
            atLineStart_ = true;
            if (inDirective_) {
                inDirective_ = false;
                return true;
            }
        } else if (c == '\\' && inDirective_ &&
                   (text_.substr(pos_, 2) == "\\\n" || text_.substr(pos_, 3) == "\\\r\n")) {
            // A directive continued on the next line.
            pos_ += text_[pos_ + 1] == '\n' ? 2u : 3u;
            // The line is counted, but inDirective_ stays set, so the directive's tokens go on.
            ++line_;
        } else if (text_.substr(pos_, 2) == "//") {
            while (!atEnd() && text_[pos_] != '\n') ++pos_;
        } else if (text_.substr(pos_, 2) == "/*") {
            // Kept so that an unterminated comment is reported where it opens, not at the end of
            // the file.
            const SourcePos start = here();
            pos_ += 2;
            while (!atEnd() && text_.substr(pos_, 2) != "*/") {
                // A newline inside a block comment is counted but does not end a directive.
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (atEnd()) throw CompileError(start, "unterminated comment: no */ before the end of the file");
            pos_ += 2;
        } else {
            return false;
        }
    }
    return false;
}

Token Lexer::endOfFile() const {
    // The line an editor shows last: a final line end opens no new line.
    int line = line_;
    if (line > 1 && !text_.empty() && text_.back() == '\n') --line;
    return Token{TokenKind::EndOfFile, "", 0, {file_, line}};
}

Token Lexer::next() {
    // Saved because skipSpace() has already moved line_ past the newline when the EndOfLine token
    // is made.
    const int lineBefore = line_;
    if (skipSpace()) return Token{TokenKind::EndOfLine, "", 0, {file_, lineBefore}};
    if (atEnd()) {
        // A directive on a last line without a newline still gets its EndOfLine; the next call
        // then returns EndOfFile.
        if (inDirective_) {
            inDirective_ = false;
            return Token{TokenKind::EndOfLine, "", 0, here()};
        }
        return endOfFile();
    }
    const char c = text_[pos_];
    // Read before the flag is cleared, as any token, even a '#', ends the start of the line.
    const bool firstOnLine = atLineStart_;
    atLineStart_ = false;

    if (c == '#') {
        if (!firstOnLine || inDirective_) throw CompileError(here(), "unexpected '#': a directive must start its line");
        Token token{TokenKind::Directive, "", 0, here()};
        ++pos_;
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        while (!atEnd() && isIdentChar(text_[pos_])) token.text += text_[pos_++];
        inDirective_ = true;
        return token;
    }
    if (isDigit(c)) return number();
    if (c == '"') return string();
    if (isIdentStart(c)) return identifier();
    switch (c) {
        case ',':
        case '|':
        case '+':
        case '-':
        case '(':
        case ')':
        case '{':
        case '}': ++pos_; return Token{TokenKind::Punct, std::string(1, c), 0, {file_, line_}};
        default: throw CompileError(here(), "unexpected character '" + shown(c) + "'");
    }
}

// Returns the raw text, comments and a trailing '\r' included. The newline is left in place so
// that next() can still end the directive.
std::string Lexer::restOfLine() {
    const std::size_t start = pos_;
    while (!atEnd() && text_[pos_] != '\n') ++pos_;
    return std::string(text_.substr(start, pos_ - start));
}

// Takes the whole run of letters, digits and underscores first, so "12abc" is one bad number and
// not a number followed by a name.
Token Lexer::number() {
    Token token{TokenKind::Number, "", 0, here()};
    const std::size_t start = pos_;
    while (!atEnd() && isIdentChar(text_[pos_])) ++pos_;
    token.text = std::string(text_.substr(start, pos_ - start));
    const std::string_view word = token.text;

    // Digits first, then at most one U and one L in either order.
    std::size_t digitsEnd = 0;
    int base = 10;
    if (word.size() > 1 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        digitsEnd = 2;
        while (digitsEnd < word.size() && hexDigit(word[digitsEnd]) >= 0) ++digitsEnd;
        if (digitsEnd == 2) throw CompileError(token.pos, "bad number '" + token.text + "'");
    } else {
        while (digitsEnd < word.size() && isDigit(word[digitsEnd])) ++digitsEnd;
    }
    std::string suffix;
    // Folds the suffix to upper case, so 10ul and 10LU are both accepted, while 10UU is not.
    for (char s : word.substr(digitsEnd)) suffix += static_cast<char>(s >= 'a' ? s - 'a' + 'A' : s);
    if (!(suffix.empty() || suffix == "U" || suffix == "L" || suffix == "UL" || suffix == "LU")) {
        throw CompileError(token.pos, "bad number '" + token.text + "'");
    }
    // A lone 0 passes because it has one digit; 010 is refused.
    if (base == 10 && digitsEnd > 1 && word[0] == '0') {
        // C reads these as octal; the headers are shared with C++ code, so
        // neither reading can be taken silently.
        throw CompileError(
            token.pos,
            "number '" + token.text + "' has a leading zero (octal in C): write it without the zero or in hex");
    }
    std::uint64_t value = 0;
    for (std::size_t i = base == 16 ? 2 : 0; i < digitsEnd; ++i) {
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(hexDigit(word[i]));
        // Checked after each digit, so the value is at most 32 bits before the next multiplication
        // and cannot overflow 64. 4294967295 passes and 4294967296 throws.
        if (value > 0xFFFFFFFFu) {
            throw CompileError(token.pos, "number '" + token.text + "' is out of range (more than 32 bits)");
        }
    }
    token.value = static_cast<std::int64_t>(value);
    return token;
}

Token Lexer::string() {
    Token token{TokenKind::String, "", 0, here()};
    ++pos_;
    for (;;) {
        // A string must close on its own line, so a forgotten quote is reported there instead of
        // swallowing the lines after it.
        if (atEnd() || text_[pos_] == '\n' || text_.substr(pos_, 2) == "\r\n") {
            throw CompileError(token.pos, "unterminated string: no closing '\"' on its line");
        }
        const char c = text_[pos_];
        if (c == '"') {
            // A doubled quote stands for one quote and must be tested before the closing one:
            // "a""b" gives a"b.
            if (text_.substr(pos_, 2) == "\"\"") {
                token.text += '"';
                pos_ += 2;
                continue;
            }
            ++pos_;
            break;
        }
        if (c == '\\') {
            // At the end of the text `e` becomes '\0', which is no known escape and so takes the
            // error branch.
            const char e = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
            switch (e) {
                case '\\': token.text += '\\'; break;
                case '"': token.text += '"'; break;
                case 'n': token.text += '\n'; break;
                case 't': token.text += '\t'; break;
                default:
                    throw CompileError(here(),
                                       "unknown escape '\\" + shown(e) + "' in a string (known: \\\\ \\\" \\n \\t)");
            }
            pos_ += 2;
            continue;
        }
        token.text += c;
        ++pos_;
    }
    // Checked once on the finished text, so the error points at the opening quote.
    if (!isValidUtf8(token.text)) throw CompileError(token.pos, "string is not valid UTF-8");
    return token;
}

// Keywords come out as plain identifiers; telling them apart is left to the code that reads the
// tokens.
Token Lexer::identifier() {
    Token token{TokenKind::Identifier, "", 0, here()};
    const std::size_t start = pos_;
    while (!atEnd() && isIdentChar(text_[pos_])) ++pos_;
    token.text = std::string(text_.substr(start, pos_ - start));
    return token;
}

}  // namespace kelvad_rc
