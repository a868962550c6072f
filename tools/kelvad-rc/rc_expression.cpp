/*
 * Evaluates number expressions by recursive descent, one method for each level of the grammar, all
 * reading from the same token cursor. '|' binds loosest, then '+', then the minus sign. A name
 * leads back into expression() with a cursor over its #define's tokens, and expanding_ records
 * which names are open so that a cycle is caught.
 */
#include "tools/kelvad-rc/rc_expression.h"

#include <algorithm>

#include "tools/kelvad-rc/control_kinds.h"
#include "tools/kelvad-rc/style_names.h"

namespace kelvad_rc {

namespace {

constexpr std::int64_t kLowest = -2147483648LL;
constexpr std::int64_t kHighest = 4294967295LL;

// A word that starts a statement: standing where a number belongs, it
// means the number is missing, not that the word is an unknown name.
bool startsStatement(const Token& token) {
    for (const char* keyword : {"BEGIN", "END", "STYLE", "EXSTYLE", "CAPTION", "FONT", "DIALOG", "DIALOGEX"}) {
        if (isKeyword(token, keyword)) return true;
    }
    return findControlKind(token) != nullptr;
}

// Passes the value through when it fits; `at` serves only to place the error. Operands stay within
// these bounds, so adding two of them cannot overflow 64 bits before the check.
std::int64_t checked(std::int64_t value, const Token& at) {
    if (value < kLowest || value > kHighest) throw CompileError(at.pos, "number out of range (more than 32 bits)");
    return value;
}

}  // namespace

std::int64_t ExpressionEvaluator::expression(TokenCursor& in) {
    std::int64_t value = sum(in);
    while (in.atPunct('|')) {
        const Token& op = in.next();
        value = checked(value | sum(in), op);
    }
    return value;
}

StyleBits ExpressionEvaluator::style(TokenCursor& in) {
    StyleBits bits;
    for (;;) {
        if (in.atKeyword("NOT")) {
            in.next();
            // NOT takes a single operand, so a '+' after it is not part of the list and is left
            // for the caller. The cast turns a negative value into its 32-bit pattern: -1 clears
            // all bits.
            bits.cleared |= static_cast<DWORD>(unary(in));
        } else {
            bits.set |= static_cast<DWORD>(sum(in));
        }
        if (!in.atPunct('|')) return bits;
        in.next();
    }
}

bool ExpressionEvaluator::isKnownName(std::string_view name) const {
    return defines_.find(name) != defines_.end() || builtinValue(name).has_value();
}

std::int64_t ExpressionEvaluator::sum(TokenCursor& in) {
    std::int64_t value = unary(in);
    while (in.atPunct('+')) {
        const Token& op = in.next();
        value = checked(value + unary(in), op);
    }
    return value;
}

std::int64_t ExpressionEvaluator::unary(TokenCursor& in) {
    if (in.atPunct('-')) {
        const Token& op = in.next();
        // The result is checked again because the range is lopsided: 4294967295 is allowed, but
        // its negative is not.
        return checked(-unary(in), op);
    }
    return primary(in);
}

std::int64_t ExpressionEvaluator::primary(TokenCursor& in) {
    const Token& token = in.next();
    switch (token.kind) {
        case TokenKind::Number: return token.value;
        case TokenKind::Identifier: return valueOf(token);
        case TokenKind::Punct:
            if (token.text == "(") {
                const std::int64_t value = expression(in);
                if (!in.atPunct(')')) {
                    throw CompileError(in.peek().pos, "expected ')' but found " + describe(in.peek()));
                }
                in.next();
                return value;
            }
            break;
        default: break;
    }
    throw CompileError(token.pos, "expected a number but found " + describe(token));
}

std::int64_t ExpressionEvaluator::valueOf(const Token& name) {
    const auto it = defines_.find(name.text);
    if (it != defines_.end()) {
        // With A defined as B and B as A, evaluating A opens A, then B, then meets A again and
        // throws instead of recursing without end.
        if (std::find(expanding_.begin(), expanding_.end(), name.text) != expanding_.end()) {
            throw CompileError(name.pos, "'" + name.text + "' is defined in terms of itself");
        }
        expanding_.push_back(name.text);
        // The define is evaluated as a unit, not pasted in as text: with A defined as 1|2, A+1
        // gives 4, where pasting would give 3.
        TokenCursor value(it->second.value);
        const std::int64_t result = expression(value);
        // Tokens left after a complete expression, as in a define of "1 2", are an error rather
        // than being ignored.
        if (!value.atEnd()) {
            throw CompileError(value.peek().pos,
                               "unexpected " + describe(value.peek()) + " in the value of '" + name.text + "'");
        }
        expanding_.pop_back();
        return result;
    }
    // Reached only when no #define has the name, so a script can override a built-in constant. The
    // checks below only choose the clearest message.
    if (const auto builtin = builtinValue(name.text)) return *builtin;
    if (isKeyword(name, "NOT")) throw CompileError(name.pos, "NOT is allowed only in a style");
    if (startsStatement(name)) throw CompileError(name.pos, "expected a number but found " + describe(name));
    throw CompileError(name.pos, "unknown identifier '" + name.text + "'");
}

}  // namespace kelvad_rc
