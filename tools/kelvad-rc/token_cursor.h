// Reading a token list front to back, with the look-ahead the parser needs.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tools/kelvad-rc/rc_lexer.h"

namespace kelvad_rc {

// True when `token` is an identifier equal to `keyword` with ASCII case
// ignored; keywords of resource scripts are case-insensitive.
bool isKeyword(const Token& token, std::string_view keyword);

class TokenCursor {
public:
    // `tokens` must end with an EndOfFile or EndOfLine, which the cursor
    // never moves past; it must outlive the cursor.
    explicit TokenCursor(const std::vector<Token>& tokens) : tokens_(tokens) {}

    // The token `ahead` places on; the terminator when that is past the end.
    const Token& peek(std::size_t ahead = 0) const {
        const std::size_t i = index_ + ahead;
        return i < tokens_.size() ? tokens_[i] : tokens_.back();
    }
    // The current token, then moves on (staying on the terminator).
    const Token& next() {
        const Token& token = tokens_[index_];
        if (index_ + 1 < tokens_.size()) ++index_;
        return token;
    }
    // The token consumed last (the first one before any).
    const Token& previous() const { return tokens_[index_ == 0 ? 0 : index_ - 1]; }

    bool atEnd() const { return index_ + 1 == tokens_.size(); }
    bool atPunct(char c) const {
        const Token& token = peek();
        return token.kind == TokenKind::Punct && token.text[0] == c;
    }
    bool atKeyword(std::string_view keyword) const { return isKeyword(peek(), keyword); }

private:
    const std::vector<Token>& tokens_;
    std::size_t index_ = 0;
};

inline bool isKeyword(const Token& token, std::string_view keyword) {
    if (token.kind != TokenKind::Identifier || token.text.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        char c = token.text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i]) return false;
    }
    return true;
}

}  // namespace kelvad_rc
