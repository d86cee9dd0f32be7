// Pass::Read, the operands: an instruction's operand as written, its form
// (immediate, indexed, indirect...) and its expressions.
#include "asm/assembler.h"

#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace trasm {
namespace {

bool isRegister(const Token& t, char reg) {
    return t.kind == TokenKind::Identifier && t.text.size() == 1 &&
           (t.text[0] == reg || t.text[0] == reg - 'a' + 'A');
}

// Index of the bracket closing the one at `open`, or npos.
std::size_t matching(std::span<const Token> tokens, std::size_t open, TokenKind opening,
                     TokenKind closing) {
    int depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        if (tokens[i].kind == opening)
            ++depth;
        else if (tokens[i].kind == closing && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// ",x", ",y" and ",s" after a plain value.
constexpr std::pair<char, Form> kIndexedForms[] = {
    {'x', Form::PlainX}, {'y', Form::PlainY}, {'s', Form::PlainS}};

// What follows the expression inside the brackets of an indirect operand:
// nothing (0), ",x" or ",s"; '?' for anything else.
char indexInside(std::span<const Token> inner, std::size_t at) {
    if (at == inner.size())
        return 0;
    if (at + 2 == inner.size() && inner[at].kind == TokenKind::Comma) {
        return isRegister(inner[at + 1], 'x') ? 'x' : isRegister(inner[at + 1], 's') ? 's' : '?';
    }
    return '?';
}

// The form of an indirect operand from its brackets, the index inside them
// and what follows the closing one (nothing or ",y").
std::optional<Form> indirectForm(bool bracket, char inside, std::span<const Token> after) {
    const bool tailY =
        after.size() == 2 && after[0].kind == TokenKind::Comma && isRegister(after[1], 'y');
    const bool tailNone = after.empty();
    if (bracket && inside == 0 && (tailNone || tailY))
        return tailY ? Form::BracketY : Form::Bracket;
    if (!bracket && inside == 0 && (tailNone || tailY))
        return tailY ? Form::IndirectY : Form::Indirect;
    if (!bracket && inside == 'x' && tailNone)
        return Form::IndirectX;
    if (!bracket && inside == 's' && tailY)
        return Form::IndirectStackY;
    return std::nullopt;
}

} // namespace

void Assembler::parseInstruction(std::size_t pos, Statement& statement) {
    const std::span<const Token> all = statementTokens();
    statement.operand = rawOperand(pos);
    if (pos >= all.size()) {
        statement.form = Form::None;
        return;
    }
    // "INC A" is the accumulator; a mnemonic without that mode reads A as a name.
    if (pos + 1 == all.size() && isRegister(all[pos], 'a') &&
        InstructionSet::opcode(statement.mnemonic, Mode::Accumulator)) {
        statement.form = Form::Accumulator;
        return;
    }
    if (all[pos].kind == TokenKind::Hash)
        return parseValueOperand(all, pos + 1, Form::Immediate, statement);
    const bool paren = all[pos].kind == TokenKind::LeftParen;
    const bool bracket = all[pos].kind == TokenKind::LeftBracket;
    if (paren || bracket) {
        const std::size_t close =
            paren ? matching(all, pos, TokenKind::LeftParen, TokenKind::RightParen)
                  : matching(all, pos, TokenKind::LeftBracket, TokenKind::RightBracket);
        // "(1+2)*3" is an expression; "(e)", "(e),y", "(e,x)" are indirect.
        if (bracket || (close != std::string_view::npos &&
                        (close + 1 == all.size() || all[close + 1].kind == TokenKind::Comma)))
            return parseIndirectOperand(all, pos, close, statement);
    }
    parseValueOperand(all, pos, Form::Plain, statement);
}

// "e" or "#e" from pos, and what may follow it.
void Assembler::parseValueOperand(std::span<const Token> all, std::size_t pos, Form single,
                                  Statement& statement) {
    statement.first = parseExpression(all, pos);
    if (statement.first == kNoExpr) {
        statement.valid = false;
        return;
    }
    parseAfterValue(all, pos, single, statement);
}

// After the main expression: nothing, ",x", ",y", ",s" or a second value.
void Assembler::parseAfterValue(std::span<const Token> all, std::size_t pos, Form single,
                                Statement& statement) {
    if (pos >= all.size()) {
        statement.form = single;
        return;
    }
    if (all[pos].kind != TokenKind::Comma) {
        if (!expectEnd(all, pos))
            statement.valid = false;
        return;
    }
    ++pos;
    if (pos + 1 == all.size() && single == Form::Plain) {
        for (const auto& [reg, form] : kIndexedForms) {
            if (isRegister(all[pos], reg)) {
                statement.form = form;
                return;
            }
        }
    }
    if (pos < all.size() && all[pos].kind == TokenKind::Hash)
        ++pos;
    statement.second = parseExpression(all, pos);
    if (statement.second == kNoExpr || !expectEnd(all, pos)) {
        statement.valid = false;
        return;
    }
    statement.form = Form::Pair;
}

// "(e)", "(e),y", "(e,x)", "(e,s),y", "[e]", "[e],y"; `close` is the
// closing bracket's index, npos when there is none.
void Assembler::parseIndirectOperand(std::span<const Token> all, std::size_t pos, std::size_t close,
                                     Statement& statement) {
    if (close == std::string_view::npos) {
        report(Message::MalformedOperand, {rawOperand(pos)});
        statement.valid = false;
        return;
    }
    const std::span<const Token> inner = all.subspan(pos + 1, close - pos - 1);
    std::size_t at = 0;
    statement.first = parseExpression(inner, at);
    if (statement.first == kNoExpr) {
        statement.valid = false;
        return;
    }
    const std::optional<Form> form = indirectForm(all[pos].kind == TokenKind::LeftBracket,
                                                  indexInside(inner, at), all.subspan(close + 1));
    if (!form) {
        report(Message::MalformedOperand, {rawOperand(pos)});
        statement.valid = false;
        return;
    }
    statement.form = *form;
}

} // namespace trasm
