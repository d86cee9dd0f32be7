// Pass::Read, the operands: an instruction's operand as written, its form
// (immediate, indexed, indirect...) and its expressions.
#include "asm/assembler.h"

#include <string_view>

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

} // namespace

void Assembler::parseInstruction(std::size_t pos, Statement& statement) {
    const std::span<const Token> all = statementTokens();
    const std::size_t n = all.size();
    auto fail = [&] { statement.valid = false; };
    statement.operand = rawOperand(pos);
    if (pos >= n) {
        statement.form = Form::None;
        return;
    }
    // "INC A" is the accumulator; a mnemonic without that mode reads A as a name.
    if (pos + 1 == n && isRegister(all[pos], 'a') &&
        InstructionSet::opcode(statement.mnemonic, Mode::Accumulator)) {
        statement.form = Form::Accumulator;
        return;
    }

    // After the main expression: nothing, ",x", ",y", ",s" or a second value.
    auto plainTail = [&](std::size_t at, Form single) {
        if (at >= n) {
            statement.form = single;
            return;
        }
        if (all[at].kind != TokenKind::Comma) {
            if (!expectEnd(all, at))
                fail();
            return;
        }
        ++at;
        if (at + 1 == n && single == Form::Plain) {
            if (isRegister(all[at], 'x')) {
                statement.form = Form::PlainX;
                return;
            }
            if (isRegister(all[at], 'y')) {
                statement.form = Form::PlainY;
                return;
            }
            if (isRegister(all[at], 's')) {
                statement.form = Form::PlainS;
                return;
            }
        }
        if (at < n && all[at].kind == TokenKind::Hash)
            ++at;
        statement.second = parseExpression(all, at);
        if (statement.second == kNoExpr || !expectEnd(all, at))
            return fail();
        statement.form = Form::Pair;
    };

    if (all[pos].kind == TokenKind::Hash) {
        ++pos;
        statement.first = parseExpression(all, pos);
        if (statement.first == kNoExpr)
            return fail();
        return plainTail(pos, Form::Immediate);
    }

    const bool paren = all[pos].kind == TokenKind::LeftParen;
    const bool bracket = all[pos].kind == TokenKind::LeftBracket;
    if (paren || bracket) {
        const std::size_t close =
            paren ? matching(all, pos, TokenKind::LeftParen, TokenKind::RightParen)
                  : matching(all, pos, TokenKind::LeftBracket, TokenKind::RightBracket);
        // "(1+2)*3" is an expression; "(e)", "(e),y", "(e,x)" are indirect.
        const bool indirect =
            bracket || (close != std::string_view::npos &&
                        (close + 1 == n || all[close + 1].kind == TokenKind::Comma));
        if (indirect) {
            if (close == std::string_view::npos) {
                report(Message::MalformedOperand, {rawOperand(pos)});
                return fail();
            }
            const std::span<const Token> inner = all.subspan(pos + 1, close - pos - 1);
            std::size_t at = 0;
            statement.first = parseExpression(inner, at);
            if (statement.first == kNoExpr)
                return fail();
            char innerIndex = 0;
            if (at + 2 == inner.size() && inner[at].kind == TokenKind::Comma) {
                innerIndex = isRegister(inner[at + 1], 'x')   ? 'x'
                             : isRegister(inner[at + 1], 's') ? 's'
                                                              : '?';
            } else if (at != inner.size()) {
                innerIndex = '?';
            }
            const bool tailY = close + 3 == n && all[close + 1].kind == TokenKind::Comma &&
                               isRegister(all[close + 2], 'y');
            const bool tailNone = close + 1 == n;
            if (bracket && innerIndex == 0 && (tailNone || tailY))
                statement.form = tailY ? Form::BracketY : Form::Bracket;
            else if (paren && innerIndex == 0 && (tailNone || tailY))
                statement.form = tailY ? Form::IndirectY : Form::Indirect;
            else if (paren && innerIndex == 'x' && tailNone)
                statement.form = Form::IndirectX;
            else if (paren && innerIndex == 's' && tailY)
                statement.form = Form::IndirectStackY;
            else {
                report(Message::MalformedOperand, {rawOperand(pos)});
                return fail();
            }
            return;
        }
    }

    statement.first = parseExpression(all, pos);
    if (statement.first == kNoExpr)
        return fail();
    plainTail(pos, Form::Plain);
}

} // namespace trasm
