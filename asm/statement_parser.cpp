// Pass::Read: reads the source and its includes line by line and turns
// each line into a label, an equate and/or a statement.
#include "asm/context.h"

#include <algorithm>
#include <array>

namespace trasm {
namespace {

enum class Directive : std::uint8_t { Org, Byte, Word, Long, Dword, Incbin, Incsrc };

struct DirectiveName {
    std::string_view name;
    Directive directive;
};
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

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

std::optional<Directive> findDirective(std::string_view name) {
    for (const DirectiveName& d : kDirectives)
        if (equalsIgnoreCase(d.name, name))
            return d.directive;
    return std::nullopt;
}

bool isRegister(const Token& t, char reg) {
    return t.kind == TokenKind::Identifier && t.text.size() == 1 &&
           (t.text[0] == reg || t.text[0] == reg - 'a' + 'A');
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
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

} // namespace

void Assembler::readFile(const std::string& path) {
    const std::uint32_t from = currentLine_;
    const std::string_view name = path;
    const bool nested = !includeStack_.empty();
    if (static_cast<int>(includeStack_.size()) >= kMaxIncludeDepth) {
        reportAt(from, Message::IncludeTooDeep, {std::to_string(kMaxIncludeDepth)});
        return;
    }
    if (++filesRead_ > kMaxFilesRead) {
        if (filesRead_ == kMaxFilesRead + 1)
            reportAt(from, Message::TooManyFiles, {std::to_string(kMaxFilesRead)});
        return;
    }
    std::optional<FileReader::File> file = reader_.read(path);
    if (!file) {
        if (nested)
            reportAt(from, Message::CannotReadFile, {path});
        else
            diagnostics_.add(Message::CannotReadFile, std::span<const std::string_view>(&name, 1),
                             path, 0, {}, 0);
        return;
    }
    if (std::find(includeStack_.begin(), includeStack_.end(), file->identity) !=
        includeStack_.end()) {
        reportAt(from, Message::IncludeCycle, {path});
        return;
    }
    sourceBytes_ += file->bytes.size();
    if (sourceBytes_ > kMaxSourceBytes) {
        if (!sourceLimitReported_)
            reportAt(from, Message::SourceTooLarge, {std::to_string(kMaxSourceBytes)});
        sourceLimitReported_ = true;
        return;
    }
    includeStack_.push_back(std::move(file->identity));
    files_.push_back(SourceFile{path, std::move(file->bytes)});
    const auto fileIndex = static_cast<std::uint32_t>(files_.size() - 1);
    std::string_view text = files_.back().bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::uint32_t number = 0;
    while (!text.empty()) {
        // A line ends at LF, CR LF or a lone CR; the last may have no end.
        std::size_t end = 0;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end == text.size())
            end = std::string_view::npos;
        const std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
            text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        lines_.push_back(SourceLine{fileIndex, ++number, line});
        parseLine(static_cast<std::uint32_t>(lines_.size() - 1));
    }
    includeStack_.pop_back();
}

bool Assembler::isStatementWord(std::size_t pos) const {
    const auto& tokens = lexed_.tokens;
    if (pos < tokens.size() && tokens[pos].kind == TokenKind::Dot && pos + 1 < tokens.size() &&
        !tokens[pos + 1].spaceBefore && tokens[pos + 1].kind == TokenKind::Identifier)
        return findDirective(tokens[pos + 1].text).has_value();
    if (pos >= tokens.size() || tokens[pos].kind != TokenKind::Identifier)
        return false;
    return InstructionSet::find(tokens[pos].text) || findDirective(tokens[pos].text);
}

bool Assembler::isEquate(std::size_t pos) const {
    const auto& tokens = lexed_.tokens;
    return pos + 1 < tokens.size() && tokens[pos].kind == TokenKind::Identifier &&
           (tokens[pos + 1].kind == TokenKind::Equals ||
            (tokens[pos + 1].kind == TokenKind::Identifier &&
             equalsIgnoreCase(tokens[pos + 1].text, "EQU")));
}

void Assembler::define(SymbolId id, std::string_view name, SymbolKind kind, std::uint32_t statement,
                       ExprId expr) {
    Symbol& symbol = symbols_[id];
    if (symbol.kind != SymbolKind::Undefined) {
        const SourceLine& first = lines_[statements_[symbol.statement].line];
        report(Message::DuplicateSymbol,
               {name, files_[first.file].name + ":" + std::to_string(first.number)});
        return;
    }
    statements_[statement].symbol = id;
    symbol.kind = kind;
    symbol.statement = statement;
    symbol.expr = expr;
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

// Reading the included file reuses the line buffers, so it waits until the
// statement is done with them, and the rest of the line gets them back.
void Assembler::readPendingInclude() {
    const std::string path = std::move(pendingInclude_);
    pendingInclude_.clear();
    LexedLine rest = lexed_;
    const std::uint32_t line = currentLine_;
    const std::size_t end = statementEnd_;
    readFile(path);
    resumed_.emplace_back(static_cast<std::uint32_t>(statements_.size()),
                          static_cast<std::uint32_t>(lines_.size()));
    lexed_ = std::move(rest);
    currentLine_ = line;
    statementEnd_ = end;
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
    switch (*directive) {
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
        statementEnd_ = pos;
        while (statementEnd_ < line.size() && (line[statementEnd_].kind != TokenKind::Colon ||
                                               !(line[statementEnd_].spaceBefore ||
                                                 line[statementEnd_ - 1].kind == TokenKind::Text)))
            ++statementEnd_;
        std::string_view path = rawOperand(pos);
        if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') &&
            path.back() == path.front())
            path = path.substr(1, path.size() - 2);
        if (path.empty()) {
            statement.valid = false;
            report(Message::ExpectedFileName, {word->text});
            return;
        }
        if (*directive == Directive::Incsrc) {
            pendingInclude_ = std::string(path);
            return;
        }
        statement.kind = StatementKind::Binary;
        if (++filesRead_ > kMaxFilesRead) {
            statement.valid = false;
            if (filesRead_ == kMaxFilesRead + 1)
                report(Message::TooManyFiles, {std::to_string(kMaxFilesRead)});
            return;
        }
        std::optional<FileReader::File> file = reader_.read(std::string(path));
        if (!file) {
            statement.valid = false;
            report(Message::CannotReadFile, {path});
            return;
        }
        statement.items = static_cast<std::uint32_t>(blobs_.size());
        statement.size = static_cast<std::uint32_t>(
            std::min<std::size_t>(file->bytes.size(), kMaxOutputBytes + 1));
        blobs_.push_back(std::move(file->bytes));
        return;
    }
    default:
        statement.kind = StatementKind::Data;
        parseData(pos, statement, directiveWidth(*directive));
        return;
    }
}

void Assembler::parseData(std::size_t pos, Statement& statement, std::uint8_t width) {
    const std::span<const Token> tokens = statementTokens();
    statement.width = width;
    statement.items = static_cast<std::uint32_t>(items_.size());
    std::size_t units = 0;
    if (pos >= tokens.size()) {
        statement.valid = false;
        report(Message::MissingOperand, {tokens[pos - 1].text});
        return;
    }
    while (true) {
        const Token& t = tokens[pos];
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
        if (++pos >= tokens.size()) {
            statement.valid = false;
            report(Message::ExpectedExpression, {"end of line"});
            break;
        }
    }
    statement.count = static_cast<std::uint32_t>(items_.size() - statement.items);
    statement.size = static_cast<std::uint32_t>(std::min(units * width, kMaxOutputBytes + 1));
    if (!statement.valid)
        statement.size = 0;
}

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
