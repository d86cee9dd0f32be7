// Expressions: a parser with one function per precedence level that folds
// constants as it goes, the node arena it builds into, and the evaluator.
//
// Every value carries a size in bytes decided by syntax alone, so that the
// size of an instruction never depends on where the code lies or on a value
// learnt later: a hex or binary literal counts its digits ($0040 is two
// bytes), a decimal literal its value, a label is an address (two bytes as
// an operand), and an operator takes the larger size of its operands (or of
// its result, when everything is constant and no label is involved).
#pragma once

#include "asm/diagnostics.h"
#include "asm/lexer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trasm {

using ExprId = std::uint32_t;
inline constexpr ExprId kNoExpr = 0xFFFFFFFF;
using SymbolId = std::uint32_t;
inline constexpr SymbolId kNoSymbol = 0xFFFFFFFF;

enum class NodeKind : std::uint8_t {
    Constant,
    Symbol,
    Here, // '*': the address of the current statement
    Negate,
    Complement,
    LowByte,  // <
    HighByte, // >
    BankByte, // ^
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    ShiftLeft,
    ShiftRight,
    And,
    Or,
    Xor,
};

struct Node {
    NodeKind kind;
    std::uint8_t bytes; // Constant: its size
    std::uint16_t depth;
    std::uint32_t a; // first operand node, or the symbol
    std::uint32_t b; // second operand node
    std::int64_t value;
};

struct Value {
    std::int64_t value = 0;
    std::uint8_t bytes = 1;
    bool address = false;        // a label's address: used as a 16-bit operand
    bool labelDependent = false; // depends on a label or an unknown symbol
    bool known = true;
    bool place = false; // a label's address, give or take a constant: it lies in that label's bank
};

// Where parse errors go; the assembler binds it to the current line.
class Reporter {
  public:
    // One argument per "{}" of the message, checked at compile time:
    //   report(Message::UndefinedSymbol, {name})    report(Message::DivisionByZero)
    template <std::size_t N> void report(std::type_identity_t<MessageId<N>> id, Arguments<N> args) {
        deliver(id.id(), args);
    }
    void report(MessageId<0> id, NoArguments = {}) { deliver(id.id(), {}); }

  protected:
    ~Reporter() = default;

  private:
    // `args` has one argument per "{}" of the message: report() checked it.
    virtual void deliver(Message id, std::span<const std::string_view> args) = 0;
};

// What the evaluator asks of the assembler: values, and where errors go.
class Resolver : public Reporter {
  public:
    virtual Value symbol(SymbolId id) = 0;
    virtual Value here() = 0;

  protected:
    ~Resolver() = default;
};

class ExpressionArena {
  public:
    ExprId add(const Node& node);
    const Node& operator[](ExprId id) const { return nodes_[id]; }

  private:
    std::vector<Node> nodes_;
};

inline constexpr int kMaxExpressionDepth = 256;

class SymbolTable;

// Parses tokens from pos as far as an expression reaches and advances pos;
// names are interned in the symbol table. Returns kNoExpr after reporting.
class ExpressionParser {
  public:
    ExpressionParser(std::span<const Token> tokens, ExpressionArena& arena, SymbolTable& symbols,
                     Reporter& reporter)
        : tokens_(tokens), arena_(arena), symbols_(symbols), reporter_(reporter) {}
    ExprId parse(std::size_t& pos);

  private:
    ExprId parseOr();
    ExprId parseXor();
    ExprId parseAnd();
    ExprId parseShift();
    ExprId parseAdditive();
    ExprId parseMultiplicative();
    ExprId parseUnary();
    ExprId parsePrimary();
    ExprId unary(NodeKind kind, ExprId operand);
    ExprId binary(NodeKind kind, ExprId left, ExprId right);
    bool at(TokenKind kind) const;
    void expected();

    std::span<const Token> tokens_;
    ExpressionArena& arena_;
    SymbolTable& symbols_;
    Reporter& reporter_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    bool failed_ = false;
};

// The result of one operator; `divisionByZero` is set when it divides by zero.
Value applyUnary(NodeKind kind, const Value& operand);
Value applyBinary(NodeKind kind, const Value& left, const Value& right, bool& divisionByZero);

// Evaluates with symbols and '*' from the resolver. Depth is bounded by the
// parser; symbol chains are bounded by the resolver.
Value evaluate(const ExpressionArena& arena, ExprId id, Resolver& resolver);

} // namespace trasm
