#include "asm/lexer.h"

#include <limits>

namespace trasm {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c);
}

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool endsValue(TokenKind kind) {
    return kind == TokenKind::Identifier || kind == TokenKind::Number || kind == TokenKind::Text ||
           kind == TokenKind::RightParen || kind == TokenKind::RightBracket;
}

// Digits in base `base` from `pos`; stops at the first non-digit.
struct Digits {
    std::uint64_t value = 0;
    std::size_t count = 0;
    bool overflow = false;
};
Digits readDigits(std::string_view line, std::size_t& pos, unsigned base) {
    Digits d;
    while (pos < line.size()) {
        const int digit = hexDigit(line[pos]);
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            break;
        if (d.value >
            (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / base)
            d.overflow = true;
        d.value = d.value * base + static_cast<unsigned>(digit);
        ++d.count;
        ++pos;
    }
    return d;
}

std::uint8_t bytesForDigits(std::size_t count, std::size_t digitsPerByte) {
    const std::size_t bytes = (count + digitsPerByte - 1) / digitsPerByte;
    return static_cast<std::uint8_t>(bytes < 1 ? 1 : (bytes > 4 ? 4 : bytes));
}

} // namespace

std::uint8_t bytesForValue(std::int64_t v) {
    if (v >= -0x80 && v <= 0xFF)
        return 1;
    if (v >= -0x8000 && v <= 0xFFFF)
        return 2;
    if (v >= -0x800000 && v <= 0xFFFFFF)
        return 3;
    return 4;
}

void lexLine(std::string_view line, LexedLine& out) {
    out.tokens.clear();
    out.codeEnd = static_cast<std::uint32_t>(line.size());
    std::size_t pos = 0;
    bool space = true;
    while (pos < line.size()) {
        const char c = line[pos];
        if (isSpace(c)) {
            space = true;
            ++pos;
            continue;
        }
        if (c == ';') {
            out.codeEnd = static_cast<std::uint32_t>(pos);
            return;
        }
        Token t{TokenKind::Bad,
                space,
                0,
                Message::UnexpectedCharacter,
                static_cast<std::uint32_t>(pos),
                0,
                {}};
        space = false;
        const std::size_t start = pos;
        const bool afterValue = !out.tokens.empty() && endsValue(out.tokens.back().kind);

        auto number = [&](Digits d, std::uint8_t bytes) {
            // A number glued to letters ($12G4, 10ab) is a typing error,
            // never a number followed by a name.
            if (d.count == 0 || (pos < line.size() && isWordChar(line[pos]))) {
                while (pos < line.size() && isWordChar(line[pos]))
                    ++pos;
                t.error = Message::MalformedNumber;
            } else if (d.overflow) {
                t.error = Message::NumberTooLarge;
            } else {
                t.kind = TokenKind::Number;
                t.value = static_cast<std::int64_t>(d.value);
                t.bytes = bytes;
            }
        };

        if (isLetter(c)) {
            while (pos < line.size() && isWordChar(line[pos]))
                ++pos;
            t.kind = TokenKind::Identifier;
        } else if (c == '$' || (c == '0' && pos + 1 < line.size() &&
                                (line[pos + 1] == 'x' || line[pos + 1] == 'X'))) {
            pos += c == '$' ? 1 : 2;
            const Digits d = readDigits(line, pos, 16);
            number(d, bytesForDigits(d.count, 2));
        } else if (c == '%' && (!afterValue || t.spaceBefore) && pos + 1 < line.size() &&
                   (line[pos + 1] == '0' || line[pos + 1] == '1')) {
            // "%1010" after an operator, a mnemonic or a blank is binary;
            // "x%2" and "x % 2" are remainders.
            ++pos;
            const Digits d = readDigits(line, pos, 2);
            number(d, bytesForDigits(d.count, 8));
        } else if (isDigit(c)) {
            const Digits d = readDigits(line, pos, 10);
            const bool fits =
                d.value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            number(Digits{d.value, d.count, d.overflow || !fits},
                   bytesForValue(static_cast<std::int64_t>(d.value)));
        } else if (c == '"' || c == '\'') {
            const std::size_t close = line.find(c, pos + 1);
            if (close == std::string_view::npos) {
                pos = line.size();
                t.error = Message::UnterminatedText;
            } else {
                t.text = line.substr(pos + 1, close - pos - 1);
                pos = close + 1;
                if (c == '\'' && t.text.size() == 1) {
                    // 'A' is the character's code, usable in expressions.
                    t.kind = TokenKind::Number;
                    t.value = static_cast<unsigned char>(t.text[0]);
                    t.bytes = 1;
                } else {
                    t.kind = TokenKind::Text;
                }
            }
        } else {
            const char next = pos + 1 < line.size() ? line[pos + 1] : '\0';
            ++pos;
            switch (c) {
            case '+':
                t.kind = TokenKind::Plus;
                break;
            case '-':
                t.kind = TokenKind::Minus;
                break;
            case '*':
                t.kind = TokenKind::Star;
                break;
            case '/':
                t.kind = TokenKind::Slash;
                break;
            case '%':
                t.kind = TokenKind::Percent;
                break;
            case '&':
                t.kind = TokenKind::Ampersand;
                break;
            case '|':
                t.kind = TokenKind::Pipe;
                break;
            case '^':
                t.kind = TokenKind::Caret;
                break;
            case '~':
                t.kind = TokenKind::Tilde;
                break;
            case '(':
                t.kind = TokenKind::LeftParen;
                break;
            case ')':
                t.kind = TokenKind::RightParen;
                break;
            case '[':
                t.kind = TokenKind::LeftBracket;
                break;
            case ']':
                t.kind = TokenKind::RightBracket;
                break;
            case ',':
                t.kind = TokenKind::Comma;
                break;
            case '#':
                t.kind = TokenKind::Hash;
                break;
            case '=':
                t.kind = TokenKind::Equals;
                break;
            case ':':
                t.kind = TokenKind::Colon;
                break;
            case '.':
                t.kind = TokenKind::Dot;
                break;
            case '<':
                t.kind = next == '<' ? TokenKind::ShiftLeft : TokenKind::Less;
                pos += next == '<' ? 1 : 0;
                break;
            case '>':
                t.kind = next == '>' ? TokenKind::ShiftRight : TokenKind::Greater;
                pos += next == '>' ? 1 : 0;
                break;
            default:
                break; // stays Bad: unexpected character
            }
        }
        if (t.kind != TokenKind::Text)
            t.text = line.substr(start, pos - start);
        out.tokens.push_back(t);
    }
}

} // namespace trasm
