// The symbol table: labels and equates, looked up without regard to case
// (sources define "SubOffScreen:" and call "SubOffscreen").
#pragma once

#include "asm/expression.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trasm {

enum class SymbolKind : std::uint8_t { Label, Equate };

// Evaluation of an equate, once per pass: a repeated visit while Busy is a
// circular definition.
enum class EvalState : std::uint8_t { Fresh, Busy, Done };

inline constexpr std::uint32_t kNoStatement = 0xFFFFFFFF;

struct Definition {
    SymbolKind kind = SymbolKind::Label;
    std::uint32_t statement = kNoStatement; // where it stands
    ExprId expr = kNoExpr;                  // an equate's value
    EvalState state = EvalState::Fresh;
    bool reported = false; // its circularity was reported
    Value cached;
};

struct Symbol {
    std::string name;                    // the spelling seen first
    std::vector<Definition> definitions; // in reading order; none: undefined

    // The definition that a use in statement `use` means: the nearest one
    // above it, or the last one when the use is above them all (a forward
    // reference). A label on the use's own statement is above it ("L: BRA
    // L"); an equate is not above its own value ("X = X+1" takes the X
    // before it).
    std::uint32_t definitionFor(std::uint32_t use) const;
};

class SymbolTable {
  public:
    SymbolId intern(std::string_view name);
    Symbol& operator[](SymbolId id) { return symbols_[id]; }
    const Symbol& operator[](SymbolId id) const { return symbols_[id]; }
    std::size_t size() const { return symbols_.size(); }
    // Forgets every equate's cached value before a pass evaluates again.
    void resetEvaluation();

    // Anonymous labels: each spelling ("-", "--", "+") is a kind of its own,
    // numbered in reading order. A definition takes the next number; a
    // reference to "-" names the last one defined, to "+" the next one to
    // come. A symbol that never gets defined is reported by its spelling.
    SymbolId defineAnonymous(std::string_view run);
    SymbolId referAnonymous(std::string_view run);

  private:
    SymbolId internKey(std::string_view name); // key_ holds the key
    SymbolId anonymous(std::string_view run, std::string_view number);

    std::vector<Symbol> symbols_;
    std::unordered_map<std::string, SymbolId> index_;
    std::string key_;                                        // reused upper-case key
    std::unordered_map<std::string, std::uint32_t> defined_; // anonymous labels of each spelling
};

// Whether the symbol is an anonymous label (its name is its spelling).
inline bool isAnonymous(const Symbol& symbol) {
    return !symbol.name.empty() && (symbol.name[0] == '+' || symbol.name[0] == '-');
}

} // namespace trasm
