#include "asm/lexer.h"

#include <array>
#include <cstddef>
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

// The punctuation a token can be: the character alone, and where the
// character written twice is a token of its own ("<<"), that one.
struct Punctuation {
    char character;
    TokenKind single;
    TokenKind doubled; // Bad: the character twice is two tokens
};

constexpr Punctuation kPunctuation[] = {
    {'+', TokenKind::Plus, TokenKind::Bad},
    {'-', TokenKind::Minus, TokenKind::Bad},
    {'*', TokenKind::Star, TokenKind::Bad},
    {'/', TokenKind::Slash, TokenKind::Bad},
    {'%', TokenKind::Percent, TokenKind::Bad},
    {'&', TokenKind::Ampersand, TokenKind::Bad},
    {'|', TokenKind::Pipe, TokenKind::Bad},
    {'^', TokenKind::Caret, TokenKind::Bad},
    {'~', TokenKind::Tilde, TokenKind::Bad},
    {'(', TokenKind::LeftParen, TokenKind::Bad},
    {')', TokenKind::RightParen, TokenKind::Bad},
    {'[', TokenKind::LeftBracket, TokenKind::Bad},
    {']', TokenKind::RightBracket, TokenKind::Bad},
    {',', TokenKind::Comma, TokenKind::Bad},
    {'#', TokenKind::Hash, TokenKind::Bad},
    {'=', TokenKind::Equals, TokenKind::Bad},
    {':', TokenKind::Colon, TokenKind::Bad},
    {'.', TokenKind::Dot, TokenKind::Bad},
    {'<', TokenKind::Less, TokenKind::ShiftLeft},
    {'>', TokenKind::Greater, TokenKind::ShiftRight},
};

// kPunctuation by character, for a lookup per token; Bad for every other
// byte: an unexpected character.
constexpr std::array<Punctuation, 256> kPunctuationByByte = [] {
    std::array<Punctuation, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<char>(i), TokenKind::Bad, TokenKind::Bad};
    for (const Punctuation& p : kPunctuation)
        table[static_cast<unsigned char>(p.character)] = p;
    return table;
}();

void lexPunctuation(std::string_view line, std::size_t& pos, Token& t) {
    const Punctuation& p = kPunctuationByByte[static_cast<unsigned char>(line[pos])];
    ++pos;
    if (p.doubled != TokenKind::Bad && pos < line.size() && line[pos] == p.character) {
        t.kind = p.doubled;
        ++pos;
    } else {
        t.kind = p.single;
    }
}

void lexWord(std::string_view line, std::size_t& pos, Token& t) {
    while (pos < line.size() && isWordChar(line[pos]))
        ++pos;
    t.kind = TokenKind::Identifier;
}

// The digits read end the number: what follows them decides whether it is one.
void finishNumber(std::string_view line, std::size_t& pos, const Digits& d, std::uint8_t bytes,
                  Token& t) {
    // A number glued to letters ($12G4, 10ab) is a typing error, never a
    // number followed by a name.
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
}

bool startsHex(std::string_view line, std::size_t pos) {
    return line[pos] == '$' || (line[pos] == '0' && pos + 1 < line.size() &&
                                (line[pos + 1] == 'x' || line[pos + 1] == 'X'));
}

void lexHex(std::string_view line, std::size_t& pos, Token& t) {
    pos += line[pos] == '$' ? 1 : 2;
    const Digits d = readDigits(line, pos, 16);
    finishNumber(line, pos, d, bytesForDigits(d.count, 2), t);
}

// "%1010" after an operator, a mnemonic or a blank is binary; "x%2" and
// "x % 2" are remainders.
bool startsBinary(std::string_view line, std::size_t pos, bool spaceBefore, bool afterValue) {
    return line[pos] == '%' && (!afterValue || spaceBefore) && pos + 1 < line.size() &&
           (line[pos + 1] == '0' || line[pos + 1] == '1');
}

void lexBinary(std::string_view line, std::size_t& pos, Token& t) {
    ++pos;
    const Digits d = readDigits(line, pos, 2);
    finishNumber(line, pos, d, bytesForDigits(d.count, 8), t);
}

void lexDecimal(std::string_view line, std::size_t& pos, Token& t) {
    const Digits d = readDigits(line, pos, 10);
    const bool fits =
        d.value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    finishNumber(line, pos, Digits{d.value, d.count, d.overflow || !fits},
                 bytesForValue(static_cast<std::int64_t>(d.value)), t);
}

// "..." or '...'; 'A', one character in single quotes, is its code.
void lexQuoted(std::string_view line, std::size_t& pos, Token& t) {
    const char quote = line[pos];
    const std::size_t close = line.find(quote, pos + 1);
    if (close == std::string_view::npos) {
        pos = line.size();
        t.error = Message::UnterminatedText;
        return;
    }
    t.text = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    if (quote == '\'' && t.text.size() == 1) {
        t.kind = TokenKind::Number;
        t.value = static_cast<unsigned char>(t.text[0]);
        t.bytes = 1;
    } else {
        t.kind = TokenKind::Text;
    }
}

// One token from `pos`, where neither a blank nor a comment starts.
Token lexToken(std::string_view line, std::size_t& pos, bool spaceBefore, bool afterValue) {
    Token t{TokenKind::Bad,
            spaceBefore,
            0,
            Message::UnexpectedCharacter,
            static_cast<std::uint32_t>(pos),
            0,
            {}};
    const std::size_t start = pos;
    const char c = line[pos];
    if (isLetter(c))
        lexWord(line, pos, t);
    else if (startsHex(line, pos))
        lexHex(line, pos, t);
    else if (startsBinary(line, pos, spaceBefore, afterValue))
        lexBinary(line, pos, t);
    else if (isDigit(c))
        lexDecimal(line, pos, t);
    else if (c == '"' || c == '\'')
        lexQuoted(line, pos, t);
    else
        lexPunctuation(line, pos, t);
    if (t.kind != TokenKind::Text)
        t.text = line.substr(start, pos - start);
    return t;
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
        const bool afterValue = !out.tokens.empty() && endsValue(out.tokens.back().kind);
        out.tokens.push_back(lexToken(line, pos, space, afterValue));
        space = false;
    }
}

} // namespace trasm
