#include "asm/expression.h"

#include "asm/symbols.h"

#include <algorithm>
#include <limits>
#include <string>

namespace trasm {
namespace {

using U = std::uint64_t;

std::int64_t wrap(U value) {
    return static_cast<std::int64_t>(value);
}

bool isBinary(NodeKind kind) {
    return kind >= NodeKind::Add;
}

std::string tokenText(std::span<const Token> tokens, std::size_t pos) {
    return pos < tokens.size() ? std::string(tokens[pos].text) : std::string("end of line");
}

} // namespace

ExprId ExpressionArena::add(const Node& node) {
    nodes_.push_back(node);
    return static_cast<ExprId>(nodes_.size() - 1);
}

Value applyUnary(NodeKind kind, const Value& a) {
    Value r = a;
    r.place = false;
    switch (kind) {
    case NodeKind::Negate:
        r.value = wrap(U{0} - static_cast<U>(a.value));
        break;
    case NodeKind::Complement:
        r.value = ~a.value;
        break;
    case NodeKind::LowByte:
        r.value = a.value & 0xFF;
        break;
    case NodeKind::HighByte:
        r.value = (a.value >> 8) & 0xFF;
        break;
    case NodeKind::BankByte:
        r.value = (a.value >> 16) & 0xFF;
        break;
    default:
        break;
    }
    if (kind == NodeKind::LowByte || kind == NodeKind::HighByte || kind == NodeKind::BankByte) {
        r.bytes = 1;
        r.address = false;
    } else if (r.known && !r.labelDependent) {
        r.bytes = std::max(r.bytes, bytesForValue(r.value));
    }
    return r;
}

Value applyBinary(NodeKind kind, const Value& a, const Value& b, bool& divisionByZero) {
    Value r;
    r.bytes = std::max(a.bytes, b.bytes);
    r.address = a.address || b.address;
    r.labelDependent = a.labelDependent || b.labelDependent;
    r.known = a.known && b.known;
    const std::int64_t x = a.value;
    const std::int64_t y = b.value;
    switch (kind) {
    case NodeKind::Add:
        r.value = wrap(static_cast<U>(x) + static_cast<U>(y));
        r.place = a.place != b.place; // Label+2; Label+Other is no place
        break;
    case NodeKind::Subtract:
        r.value = wrap(static_cast<U>(x) - static_cast<U>(y));
        r.place = a.place && !b.place; // Label-1; End-Start is a length
        break;
    case NodeKind::Multiply:
        r.value = wrap(static_cast<U>(x) * static_cast<U>(y));
        break;
    case NodeKind::Divide:
    case NodeKind::Modulo:
        if (y == 0) {
            divisionByZero = r.known;
            r.value = 0;
        } else if (x == std::numeric_limits<std::int64_t>::min() && y == -1) {
            r.value = kind == NodeKind::Divide ? x : 0;
        } else {
            r.value = kind == NodeKind::Divide ? x / y : x % y;
        }
        break;
    case NodeKind::ShiftLeft:
        r.value = (y < 0 || y >= 64) ? 0 : wrap(static_cast<U>(x) << y);
        break;
    case NodeKind::ShiftRight:
        r.value = (y < 0 || y >= 64) ? (x < 0 ? -1 : 0) : (x >> y);
        break;
    case NodeKind::And:
        r.value = x & y;
        break;
    case NodeKind::Or:
        r.value = x | y;
        break;
    case NodeKind::Xor:
        r.value = x ^ y;
        break;
    default:
        break;
    }
    if (r.known && !r.labelDependent)
        r.bytes = std::max(r.bytes, bytesForValue(r.value));
    return r;
}

ExprId ExpressionParser::parse(std::size_t& pos) {
    pos_ = pos;
    nesting_ = 0;
    failed_ = false;
    // A whole operand of '-' or '+' signs names an anonymous label ("BPL -",
    // "BEQ ++", "dw -,+"); signs before a value stay operators ("#-1").
    const std::size_t run = signRun(tokens_, pos);
    if (run > 0 && (pos + run == tokens_.size() || tokens_[pos + run].kind == TokenKind::Comma)) {
        const std::string_view spelling(tokens_[pos].text.data(), run);
        pos += run;
        return arena_.add(Node{NodeKind::Symbol, 0, 1, symbols_.referAnonymous(spelling), 0, 0});
    }
    const ExprId result = parseOr();
    pos = pos_;
    return failed_ ? kNoExpr : result;
}

bool ExpressionParser::at(TokenKind kind) const {
    return pos_ < tokens_.size() && tokens_[pos_].kind == kind;
}

void ExpressionParser::expected() {
    if (failed_)
        return;
    failed_ = true;
    if (pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Bad) {
        reporter_.report(tokens_[pos_].error, {tokens_[pos_].text});
        return;
    }
    reporter_.report(Message::ExpectedExpression, {tokenText(tokens_, pos_)});
}

ExprId ExpressionParser::unary(NodeKind kind, ExprId operand) {
    if (failed_)
        return kNoExpr;
    const Node& child = arena_[operand];
    if (child.kind == NodeKind::Constant) {
        const Value v = applyUnary(kind, Value{child.value, child.bytes});
        return arena_.add(Node{NodeKind::Constant, v.bytes, 1, 0, 0, v.value});
    }
    return arena_.add(Node{kind, 0, static_cast<std::uint16_t>(child.depth + 1), operand, 0, 0});
}

ExprId ExpressionParser::binary(NodeKind kind, ExprId left, ExprId right) {
    if (failed_)
        return kNoExpr;
    const Node& l = arena_[left];
    const Node& r = arena_[right];
    if (l.kind == NodeKind::Constant && r.kind == NodeKind::Constant) {
        bool divisionByZero = false;
        const Value v =
            applyBinary(kind, Value{l.value, l.bytes}, Value{r.value, r.bytes}, divisionByZero);
        if (divisionByZero)
            reporter_.report(Message::DivisionByZero, {});
        return arena_.add(Node{NodeKind::Constant, v.bytes, 1, 0, 0, v.value});
    }
    const int depth = std::max(l.depth, r.depth) + 1;
    if (depth > kMaxExpressionDepth) {
        failed_ = true;
        reporter_.report(Message::ExpressionTooDeep, {std::to_string(kMaxExpressionDepth)});
        return kNoExpr;
    }
    return arena_.add(Node{kind, 0, static_cast<std::uint16_t>(depth), left, right, 0});
}

// Lowest precedence first, as in C: |  ^  &  << >>  + -  * / %  unary.
ExprId ExpressionParser::parseOr() {
    ExprId left = parseXor();
    while (!failed_ && at(TokenKind::Pipe)) {
        ++pos_;
        left = binary(NodeKind::Or, left, parseXor());
    }
    return left;
}

ExprId ExpressionParser::parseXor() {
    ExprId left = parseAnd();
    while (!failed_ && at(TokenKind::Caret)) {
        ++pos_;
        left = binary(NodeKind::Xor, left, parseAnd());
    }
    return left;
}

ExprId ExpressionParser::parseAnd() {
    ExprId left = parseShift();
    while (!failed_ && at(TokenKind::Ampersand)) {
        ++pos_;
        left = binary(NodeKind::And, left, parseShift());
    }
    return left;
}

ExprId ExpressionParser::parseShift() {
    ExprId left = parseAdditive();
    while (!failed_ && (at(TokenKind::ShiftLeft) || at(TokenKind::ShiftRight))) {
        const NodeKind kind = at(TokenKind::ShiftLeft) ? NodeKind::ShiftLeft : NodeKind::ShiftRight;
        ++pos_;
        left = binary(kind, left, parseAdditive());
    }
    return left;
}

ExprId ExpressionParser::parseAdditive() {
    ExprId left = parseMultiplicative();
    while (!failed_ && (at(TokenKind::Plus) || at(TokenKind::Minus))) {
        const NodeKind kind = at(TokenKind::Plus) ? NodeKind::Add : NodeKind::Subtract;
        ++pos_;
        left = binary(kind, left, parseMultiplicative());
    }
    return left;
}

ExprId ExpressionParser::parseMultiplicative() {
    ExprId left = parseUnary();
    while (!failed_ && (at(TokenKind::Star) || at(TokenKind::Slash) || at(TokenKind::Percent))) {
        const NodeKind kind = at(TokenKind::Star)    ? NodeKind::Multiply
                              : at(TokenKind::Slash) ? NodeKind::Divide
                                                     : NodeKind::Modulo;
        ++pos_;
        left = binary(kind, left, parseUnary());
    }
    return left;
}

ExprId ExpressionParser::parseUnary() {
    while (at(TokenKind::Plus))
        ++pos_;
    if (pos_ >= tokens_.size()) {
        expected();
        return kNoExpr;
    }
    NodeKind kind;
    switch (tokens_[pos_].kind) {
    case TokenKind::Minus:
        kind = NodeKind::Negate;
        break;
    case TokenKind::Tilde:
        kind = NodeKind::Complement;
        break;
    case TokenKind::Less:
        kind = NodeKind::LowByte;
        break;
    case TokenKind::Greater:
        kind = NodeKind::HighByte;
        break;
    case TokenKind::Caret:
        kind = NodeKind::BankByte;
        break;
    default:
        return parsePrimary();
    }
    if (++nesting_ > kMaxExpressionDepth) {
        failed_ = true;
        reporter_.report(Message::ExpressionTooDeep, {std::to_string(kMaxExpressionDepth)});
        return kNoExpr;
    }
    ++pos_;
    const ExprId operand = parseUnary();
    --nesting_;
    return unary(kind, operand);
}

ExprId ExpressionParser::parsePrimary() {
    const Token& t = tokens_[pos_];
    switch (t.kind) {
    case TokenKind::Number:
        ++pos_;
        return arena_.add(Node{NodeKind::Constant, t.bytes, 1, 0, 0, t.value});
    case TokenKind::Identifier:
        ++pos_;
        return arena_.add(Node{NodeKind::Symbol, 0, 1, symbols_.intern(t.text), 0, 0});
    case TokenKind::Star:
        ++pos_;
        return arena_.add(Node{NodeKind::Here, 0, 1, 0, 0, 0});
    case TokenKind::Text:
        failed_ = true;
        reporter_.report(Message::TextInExpression, {"\"" + std::string(t.text) + "\""});
        return kNoExpr;
    case TokenKind::LeftParen: {
        if (++nesting_ > kMaxExpressionDepth) {
            failed_ = true;
            reporter_.report(Message::ExpressionTooDeep, {std::to_string(kMaxExpressionDepth)});
            return kNoExpr;
        }
        ++pos_;
        const ExprId inner = parseOr();
        --nesting_;
        if (failed_)
            return kNoExpr;
        if (!at(TokenKind::RightParen)) {
            expected();
            return kNoExpr;
        }
        ++pos_;
        return inner;
    }
    default:
        expected();
        return kNoExpr;
    }
}

Value evaluate(const ExpressionArena& arena, ExprId id, Resolver& resolver) {
    const Node& node = arena[id];
    switch (node.kind) {
    case NodeKind::Constant:
        return Value{node.value, node.bytes};
    case NodeKind::Symbol:
        return resolver.symbol(node.a);
    case NodeKind::Here:
        return resolver.here();
    default:
        break;
    }
    if (!isBinary(node.kind))
        return applyUnary(node.kind, evaluate(arena, node.a, resolver));
    const Value left = evaluate(arena, node.a, resolver);
    const Value right = evaluate(arena, node.b, resolver);
    bool divisionByZero = false;
    const Value result = applyBinary(node.kind, left, right, divisionByZero);
    if (divisionByZero)
        resolver.report(Message::DivisionByZero, {});
    return result;
}

} // namespace trasm
