// Number expressions of resource scripts: the values of ids, coordinates
// and styles.
//
//   style      := style-term ('|' style-term)*
//   style-term := NOT unary | sum
//   expression := sum ('|' sum)*
//   sum        := unary ('+' unary)*
//   unary      := '-' unary | primary
//   primary    := number | name | '(' expression ')'
//
// A name is a #define (evaluated where it is used) or a built-in constant.
// Values are 32 bits, signed or unsigned: every intermediate result must lie
// in -2^31..2^32-1, so that the table never holds a silently cut number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"
#include "tools/kelvad-rc/rc_preprocessor.h"
#include "tools/kelvad-rc/token_cursor.h"

namespace kelvad_rc {

// A style list: the bits it names, and those it takes away with NOT. A NOT
// removes its bits from the statement's default only; bits the list names
// are always set, wherever the NOT stands.
struct StyleBits {
    DWORD set = 0;
    DWORD cleared = 0;

    DWORD applyTo(DWORD defaults) const { return (defaults & ~cleared) | set; }
};

class ExpressionEvaluator {
public:
    // `defines` must outlive the evaluator.
    explicit ExpressionEvaluator(const Defines& defines) : defines_(defines) {}

    // Evaluates one expression at `in`, leaving it on the first token after.
    // Throws CompileError for a missing operand, an unknown name, NOT, or a
    // value out of range.
    std::int64_t expression(TokenCursor& in);

    // Evaluates a style list (where NOT may stand) at `in`.
    StyleBits style(TokenCursor& in);

    // Whether `name` is a #define or a built-in constant: such a name in the
    // id place of a resource makes it numbered, any other makes it named.
    bool isKnownName(std::string_view name) const;

    // The value of the name `name` (an identifier token): its #define, else
    // the built-in constant. Throws CompileError for an unknown name.
    std::int64_t valueOf(const Token& name);

private:
    std::int64_t sum(TokenCursor& in);
    std::int64_t unary(TokenCursor& in);
    std::int64_t primary(TokenCursor& in);

    const Defines& defines_;
    std::vector<std::string> expanding_;  // the defines being evaluated, to catch one defined by itself
};

}  // namespace kelvad_rc
