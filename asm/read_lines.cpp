// Pass::Read, the lines: each line's label, then its statements separated
// by ':', each an equate, an instruction or a directive.
#include "asm/assembler.h"

#include <algorithm>

namespace trasm {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool Assembler::isStatementWord(std::size_t pos) const {
    const auto& tokens = lexed_.tokens;
    if (pos < tokens.size() && tokens[pos].kind == TokenKind::Dot && pos + 1 < tokens.size() &&
        !tokens[pos + 1].spaceBefore && tokens[pos + 1].kind == TokenKind::Identifier)
        return findDirective(tokens[pos + 1].text).has_value();
    if (pos >= tokens.size() || tokens[pos].kind != TokenKind::Identifier)
        return false;
    return InstructionSet::find(tokens[pos].text) || findDirective(tokens[pos].text);
}

void Assembler::define(SymbolId id, std::string_view name, SymbolKind kind, std::uint32_t statement,
                       ExprId expr) {
    Symbol& symbol = symbols_[id];
    if (!symbol.definitions.empty())
        report(Message::DuplicateSymbol,
               {name, placeOf(statements_[symbol.definitions.back().statement].line)});
    statements_[statement].symbol = id;
    statements_[statement].definition = static_cast<std::uint32_t>(symbol.definitions.size());
    symbol.definitions.push_back(Definition{kind, statement, expr, EvalState::Fresh, false, {}});
}

ExprId Assembler::parseExpression(std::span<const Token> tokens, std::size_t& pos) {
    ExpressionParser parser(tokens, arena_, symbols_, *this);
    return parser.parse(pos);
}

bool Assembler::expectEnd(std::span<const Token> tokens, std::size_t pos) {
    if (pos >= tokens.size())
        return true;
    const Token& t = tokens[pos];
    if (t.kind == TokenKind::Bad)
        report(t.error, {t.text});
    else
        report(Message::UnexpectedAfterOperand, {t.text});
    return false;
}

std::span<const Token> Assembler::statementTokens() const {
    return std::span<const Token>(lexed_.tokens).first(statementEnd_);
}

std::string_view Assembler::rawOperand(std::size_t pos) const {
    const std::string_view line = lines_[currentLine_].text;
    if (pos >= statementEnd_)
        return {};
    const std::size_t begin = lexed_.tokens[pos].begin;
    const std::size_t end =
        statementEnd_ < lexed_.tokens.size() ? lexed_.tokens[statementEnd_].begin : lexed_.codeEnd;
    return trim(line.substr(begin, end - begin));
}

void Assembler::parseLine(std::uint32_t lineIndex) {
    currentLine_ = lineIndex;
    lexLine(lines_[lineIndex].text, lexed_);
    if (lexed_.tokens.empty())
        return;

    // The line's first statement carries its label, also when the label
    // stands alone.
    auto index = static_cast<std::uint32_t>(statements_.size());
    statements_.emplace_back().line = lineIndex;
    std::size_t pos = isEquate(0) ? 0 : parseLineLabel(index);
    // Statements separated by ':' ("PHB : PHK : PLB"); an empty one between
    // two colons or after the last is nothing.
    bool first = true;
    while (pos < lexed_.tokens.size()) {
        statementEnd_ = pos;
        while (statementEnd_ < lexed_.tokens.size() &&
               lexed_.tokens[statementEnd_].kind != TokenKind::Colon)
            ++statementEnd_;
        if (statementEnd_ > pos) {
            if (!first) {
                index = static_cast<std::uint32_t>(statements_.size());
                statements_.emplace_back().line = lineIndex;
            }
            first = false;
            parseStatementAt(pos, index);
        }
        pos = statementEnd_ + 1;
    }
}

// A label at the start of the line: returns where the statements begin.
std::size_t Assembler::parseLineLabel(std::uint32_t statement) {
    const auto& tokens = lexed_.tokens;
    // "-", "--", "+"...: an anonymous label.
    if (const std::size_t run = signRun(tokens, 0); run > 0) {
        define(symbols_.defineAnonymous(std::string_view(tokens[0].text.data(), run)), {},
               SymbolKind::Label, statement, kNoExpr);
        return run;
    }
    if (tokens[0].kind != TokenKind::Identifier)
        return 0;
    // A name with a colon, unless the name is a mnemonic or directive and
    // the colon separates statements ("PHB:PHK:PLB"); at column 0 any name
    // that is not a mnemonic or directive; indented, a name followed by a
    // statement word.
    std::size_t pos = 0;
    if (tokens.size() > 1 && tokens[1].kind == TokenKind::Colon) {
        if (isStatementWord(0))
            return 0;
        pos = 2;
    } else if (!isStatementWord(0) && (tokens[0].begin == 0 || isStatementWord(1))) {
        // "LDQ #$01" at column 0 is a mistyped mnemonic, not a label: a
        // label is followed by nothing or by a word.
        if (tokens.size() > 1 && tokens[1].kind != TokenKind::Identifier &&
            tokens[1].kind != TokenKind::Dot)
            return 0;
        pos = 1;
    }
    if (pos > 0)
        define(symbols_.intern(tokens[0].text), tokens[0].text, SymbolKind::Label, statement,
               kNoExpr);
    return pos;
}

// One statement or equate, from pos to statementEnd_, into statements_[index].
void Assembler::parseStatementAt(std::size_t pos, std::uint32_t index) {
    const std::span<const Token> tokens = statementTokens();
    Statement statement;
    statement.line = currentLine_;
    // NAME = value, NAME equ value: at any column.
    if (isEquate(pos)) {
        std::size_t at = pos + 2;
        statement.kind = StatementKind::Equate;
        statement.first = parseExpression(tokens, at);
        if (statement.first != kNoExpr)
            expectEnd(tokens, at);
        statements_[index] = statement;
        define(symbols_.intern(tokens[pos].text), tokens[pos].text, SymbolKind::Equate, index,
               statement.first);
        return;
    }
    pendingInclude_.clear();
    parseStatement(pos, statement);
    statements_[index] = statement;
    if (!pendingInclude_.empty())
        readPendingInclude();
}

void Assembler::parseStatement(std::size_t pos, Statement& statement) {
    const std::span<const Token> tokens = statementTokens();
    const Token* word = &tokens[pos];
    if (word->kind == TokenKind::Dot && pos + 1 < tokens.size() &&
        tokens[pos + 1].kind == TokenKind::Identifier && !tokens[pos + 1].spaceBefore)
        word = &tokens[++pos];
    if (word->kind != TokenKind::Identifier) {
        statement.valid = false;
        if (word->kind == TokenKind::Bad)
            report(word->error, {word->text});
        else
            report(Message::UnknownMnemonic, {word->text});
        return;
    }
    ++pos;
    // A size suffix sits right against the mnemonic: LDA.W, JMP.L.
    if (pos + 1 < tokens.size() && tokens[pos].kind == TokenKind::Dot && !tokens[pos].spaceBefore &&
        tokens[pos + 1].kind == TokenKind::Identifier && !tokens[pos + 1].spaceBefore &&
        tokens[pos + 1].text.size() == 1) {
        switch (tokens[pos + 1].text[0]) {
        case 'b':
        case 'B':
            statement.suffix = Suffix::Byte;
            break;
        case 'w':
        case 'W':
            statement.suffix = Suffix::Word;
            break;
        case 'l':
        case 'L':
            statement.suffix = Suffix::Long;
            break;
        default:
            break;
        }
        if (statement.suffix != Suffix::None)
            pos += 2;
    }

    if (const std::optional<MnemonicId> mnemonic = InstructionSet::find(word->text)) {
        statement.kind = StatementKind::Instruction;
        statement.mnemonic = *mnemonic;
        parseInstruction(pos, statement);
        return;
    }
    const std::optional<Directive> directive = findDirective(word->text);
    if (!directive) {
        statement.valid = false;
        report(Message::UnknownMnemonic, {word->text});
        return;
    }
    if (statement.suffix != Suffix::None) {
        statement.valid = false;
        report(Message::SuffixNotValid, {tokens[pos - 1].text, word->text});
        return;
    }
    parseDirective(*directive, pos, statement, word->text);
}

} // namespace trasm
