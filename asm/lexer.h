// Splits one source line into tokens; a ';' outside a text ends the line.
#pragma once

#include "asm/diagnostics.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace trasm {

enum class TokenKind : std::uint8_t {
    Identifier,
    Number,
    Text,      // "..." or a single-quoted run of two or more characters
    Plus,      // +
    Minus,     // -
    Star,      // *
    Slash,     // /
    Percent,   // %
    ShiftLeft, // <<
    ShiftRight,
    Ampersand,
    Pipe,
    Caret,
    Tilde,
    Less,
    Greater,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Hash,
    Equals,
    Colon,
    Dot,
    Bad, // a lexing error: `error` says which
};

struct Token {
    TokenKind kind;
    bool spaceBefore;      // white space (or the line start) directly in front
    std::uint8_t bytes;    // Number: the size its digits give, 1 to 4
    MessageId<1> error;    // Bad: what is wrong, said of the token's text
    std::uint32_t begin;   // offset into the line
    std::int64_t value;    // Number
    std::string_view text; // the token's characters; Text: without the quotes
};

struct LexedLine {
    std::vector<Token> tokens;
    std::uint32_t codeEnd = 0; // where the comment (or the line) starts
};

// Smallest size in bytes, 1 to 4, that holds the value as signed or unsigned.
std::uint8_t bytesForValue(std::int64_t value);

// Fills `out` (reused between lines to spare allocations).
void lexLine(std::string_view line, LexedLine& out);

// Length of the run of '+' or of '-' tokens written without blanks from pos
// ("--", "+++"), the spelling of an anonymous label; 0 when there is none.
// Inline: every expression asks.
inline std::size_t signRun(std::span<const Token> tokens, std::size_t pos) {
    if (pos >= tokens.size() ||
        (tokens[pos].kind != TokenKind::Plus && tokens[pos].kind != TokenKind::Minus))
        return 0;
    std::size_t end = pos + 1;
    while (end < tokens.size() && tokens[end].kind == tokens[pos].kind && !tokens[end].spaceBefore)
        ++end;
    return end - pos;
}

} // namespace trasm
