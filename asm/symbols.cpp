#include "asm/symbols.h"

#include "core/text.h"

#include <algorithm>
#include <string>

namespace trasm {

SymbolId SymbolTable::intern(std::string_view name) {
    key_.assign(name);
    for (char& c : key_)
        c = toUpperAscii(c);
    return internKey(name);
}

SymbolId SymbolTable::internKey(std::string_view name) {
    const auto [at, inserted] = index_.try_emplace(key_, static_cast<SymbolId>(symbols_.size()));
    if (inserted) {
        Symbol symbol;
        symbol.name = std::string(name);
        symbols_.push_back(std::move(symbol));
    }
    return at->second;
}

SymbolId SymbolTable::anonymous(std::string_view run, std::string_view number) {
    // A blank never occurs in a name, so these keys cannot meet a user's.
    key_.assign(run);
    key_ += ' ';
    key_ += number;
    return internKey(run);
}

SymbolId SymbolTable::defineAnonymous(std::string_view run) {
    const std::uint32_t number = defined_[std::string(run)]++;
    return anonymous(run, std::to_string(number));
}

SymbolId SymbolTable::referAnonymous(std::string_view run) {
    const auto at = defined_.find(std::string(run));
    const std::uint32_t count = at == defined_.end() ? 0 : at->second;
    if (run[0] == '+')
        return anonymous(run, std::to_string(count));
    return anonymous(run, count == 0 ? "none" : std::to_string(count - 1));
}

void SymbolTable::resetEvaluation() {
    for (Symbol& symbol : symbols_) {
        for (Definition& definition : symbol.definitions) {
            definition.state = EvalState::Fresh;
            definition.cached = Value{};
        }
    }
}

std::uint32_t Symbol::definitionFor(std::uint32_t use) const {
    if (definitions.size() == 1)
        return 0; // nearly every name: no search
    const auto above =
        std::partition_point(definitions.begin(), definitions.end(), [use](const Definition& d) {
            return d.statement < use || (d.statement == use && d.kind == SymbolKind::Label);
        });
    const auto index =
        above == definitions.begin() ? definitions.size() : above - definitions.begin();
    return static_cast<std::uint32_t>(index - 1);
}

} // namespace trasm
