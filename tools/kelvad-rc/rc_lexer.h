// Cutting the text of one script or header into tokens. Comments vanish
// here; directive lines come out as a Directive token, the tokens of the
// line, and an EndOfLine, so the preprocessor sees where a directive ends
// while everything else stays free of line structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tools/kelvad-rc/compile_error.h"

namespace kelvad_rc {

enum class TokenKind {
    Identifier,  // [A-Za-z_][A-Za-z0-9_]*
    Number,      // decimal or 0x hex, an optional U/L suffix; value in 0..0xFFFFFFFF
    String,      // "..." with its escapes resolved: text holds the bytes
    Punct,       // one of , | + - ( ) { }
    Directive,   // '#' first on a line; text is the name after it ("" for a lone '#')
    EndOfLine,   // the end of a directive line (only ever after a Directive)
    EndOfFile,
};

struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    std::string text;        // as described for each kind; Number: as written
    std::int64_t value = 0;  // Number
    SourcePos pos;
};

// How a token is named in a message: 'name', "text", ',', "end of file"…
std::string describe(const Token& token);

class Lexer {
public:
    // `text` must outlive the lexer. A leading UTF-8 byte-order mark is
    // skipped. `file` is the name tokens and errors carry.
    Lexer(std::string_view text, std::shared_ptr<const std::string> file);

    // The next token; throws CompileError for an unterminated string or
    // comment, a bad or too large number, an unknown escape, a string that
    // is not UTF-8, or a character that starts no token.
    Token next();

    // After a Directive token: the raw rest of its line, consumed up to
    // (not including) the line end, so that a directive this compiler skips
    // or refuses is not tokenized at all. The EndOfLine still follows.
    std::string restOfLine();

    // The next character that is not a space or tab, without consuming
    // anything; '\0' at the end of the text. Lets the preprocessor tell
    // `#include <x>` and `#define F(x)` apart before tokenizing them.
    char peekNonBlank() const;
    // The very next character, '\0' at the end.
    char peekChar() const;

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    SourcePos here() const { return {file_, line_}; }
    // Skips blanks and comments; true when it stopped at the end of a
    // directive line (which it then consumed).
    bool skipSpace();
    Token number();
    Token string();
    Token identifier();
    Token endOfFile() const;

    std::string_view text_;
    std::shared_ptr<const std::string> file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;  // only blanks or comments so far on this line
    bool inDirective_ = false;
};

}  // namespace kelvad_rc
