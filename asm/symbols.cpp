#include "asm/symbols.h"

namespace trasm {

SymbolId SymbolTable::intern(std::string_view name) {
    key_.assign(name);
    for (char& c : key_)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const auto [at, inserted] = index_.try_emplace(key_, static_cast<SymbolId>(symbols_.size()));
    if (inserted) {
        Symbol symbol;
        symbol.name = std::string(name);
        symbols_.push_back(std::move(symbol));
    }
    return at->second;
}

void SymbolTable::resetEvaluation() {
    for (Symbol& symbol : symbols_) {
        symbol.state = EvalState::Fresh;
        symbol.cached = Value{};
    }
}

} // namespace trasm
