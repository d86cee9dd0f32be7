// Pass::Read, the directives and equates: org, data, incsrc and incbin.
#include "asm/assembler.h"

#include "core/text.h"

#include <algorithm>
#include <array>

namespace trasm {
namespace {

// Bytes written per data item: Word 2, Long 3, Dword 4. Byte, and any other directive, gets 1.
std::uint8_t directiveWidth(Directive d) {
    switch (d) {
    case Directive::Word:
        return 2;
    case Directive::Long:
        return 3;
    case Directive::Dword:
        return 4;
    default:
        return 1;
    }
}

struct DirectiveName {
    std::string_view name;
    Directive directive;
};
// Several spellings map to one directive (DB and DCB, INCLUDE and INCSRC). findDirective scans
// these twelve entries in order, ignoring case.
constexpr std::array<DirectiveName, 12> kDirectives = {{
    {"ORG", Directive::Org},
    {"DCB", Directive::Byte},
    {"DB", Directive::Byte},
    {"DCW", Directive::Word},
    {"DW", Directive::Word},
    {"DCL", Directive::Long},
    {"DL", Directive::Long},
    {"DCD", Directive::Dword},
    {"DD", Directive::Dword},
    {"INCBIN", Directive::Incbin},
    {"INCSRC", Directive::Incsrc},
    {"INCLUDE", Directive::Incsrc},
}};

} // namespace

std::optional<Directive> findDirective(std::string_view name) {
    for (const DirectiveName& d : kDirectives)
        if (equalsIgnoringCase(d.name, name))
            return d.directive;
    return std::nullopt;
}

// An equate is an identifier followed by '=' or by an identifier spelled EQU in any case. At least
// two tokens are needed, and whether a value follows is not checked here.
bool Assembler::isEquate(std::size_t pos) const {
    const auto& tokens = lexed_.tokens;
    return pos + 1 < tokens.size() && tokens[pos].kind == TokenKind::Identifier &&
           (tokens[pos + 1].kind == TokenKind::Equals ||
            (tokens[pos + 1].kind == TokenKind::Identifier &&
             equalsIgnoringCase(tokens[pos + 1].text, "EQU")));
}

void Assembler::parseDirective(Directive directive, std::size_t pos, Statement& statement,
                               std::string_view name) {
    const std::span<const Token> tokens = statementTokens();
    switch (directive) {
    case Directive::Org: {
        statement.kind = StatementKind::Org;
        statement.first = parseExpression(tokens, pos);
        statement.valid = statement.first != kNoExpr && expectEnd(tokens, pos);
        return;
    }
    case Directive::Incbin:
    case Directive::Incsrc: {
        // A file name may hold a colon ("C:\gfx\a.bin"): only a colon after a
        // blank or a closing quote ends the statement.
        const auto& line = lexed_.tokens;
        // Recomputes statementEnd_ from pos, overriding the split at colons, and parseLine resumes
        // after this new end. In `incbin C:\gfx\a.bin : NOP` the first colon touches the C and is
        // kept, while the spaced one ends the statement. The directive word sits before pos, so
        // statementEnd_ - 1 stays in range.
        statementEnd_ = pos;
        while (statementEnd_ < line.size() && (line[statementEnd_].kind != TokenKind::Colon ||
                                               !(line[statementEnd_].spaceBefore ||
                                                 line[statementEnd_ - 1].kind == TokenKind::Text)))
            ++statementEnd_;
        // Slices the source text rather than joining tokens, so backslashes and spacing in a path
        // come through as written. Quotes are removed only when both ends carry the same quote
        // character.
        std::string_view path = rawOperand(pos);
        if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') &&
            path.back() == path.front())
            path = path.substr(1, path.size() - 2);
        if (path.empty()) {
            statement.valid = false;
            report(Message::ExpectedFileName, {name});
            return;
        }
        // Only records the path. parseStatementAt reads the included file after this statement has
        // been stored.
        if (directive == Directive::Incsrc) {
            pendingInclude_ = std::string(path);
            return;
        }
        statement.kind = StatementKind::Binary;
        readBinary(path, statement);
        return;
    }
    default:
        statement.kind = StatementKind::Data;
        parseData(pos, statement, directiveWidth(directive));
        return;
    }
}

// Items are appended to the shared items_. The statement keeps the index of its first item in
// items and the number appended in count.
void Assembler::parseData(std::size_t pos, Statement& statement, std::uint8_t width) {
    const std::span<const Token> tokens = statementTokens();
    statement.width = width;
    statement.items = static_cast<std::uint32_t>(items_.size());
    std::size_t units = 0;
    // tokens[pos - 1] is the directive word, since pos starts just after it.
    if (pos >= tokens.size()) {
        statement.valid = false;
        report(Message::MissingOperand, {tokens[pos - 1].text});
        return;
    }
    while (true) {
        const Token& t = tokens[pos];
        // A Text token is a string only when it is the whole item; otherwise it goes to the
        // expression parser. Each character counts as one unit, so `db "HI",0` gives 3 units and 3
        // bytes, while `dw "HI"` gives 2 units and 4 bytes.
        const bool alone = pos + 1 >= tokens.size() || tokens[pos + 1].kind == TokenKind::Comma;
        if (t.kind == TokenKind::Text && alone) {
            items_.push_back(DataItem{kNoExpr, t.text});
            units += t.text.size();
            ++pos;
        } else {
            const ExprId expr = parseExpression(tokens, pos);
            if (expr == kNoExpr) {
                statement.valid = false;
                break;
            }
            items_.push_back(DataItem{expr, {}});
            ++units;
        }
        if (pos >= tokens.size())
            break;
        if (tokens[pos].kind != TokenKind::Comma) {
            statement.valid = expectEnd(tokens, pos);
            break;
        }
        // A trailing comma with nothing after it is an error.
        if (++pos >= tokens.size()) {
            statement.valid = false;
            report(Message::ExpectedExpression, {"end of line"});
            break;
        }
    }
    statement.count = static_cast<std::uint32_t>(items_.size() - statement.items);
    // The size is capped at one past kMaxOutputBytes: a huge product still reports as over the
    // limit yet fits in 32 bits. An invalid statement reports size 0.
    statement.size = static_cast<std::uint32_t>(std::min(units * width, kMaxOutputBytes + 1));
    if (!statement.valid)
        statement.size = 0;
}

} // namespace trasm
