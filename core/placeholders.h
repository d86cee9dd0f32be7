// Texts declared once in a registry and filled by position: "{}" in a
// pattern stands for the next argument.
//
// A registry is an enum that names each text, a constexpr table of patterns
// and `constexpr std::string_view patternOf(Id)` beside the enum. Code names
// a text by its enum value and gives one argument per "{}" as a braced list.
// The count is checked where the text is named, at compile time: a forgotten
// argument cannot go out as an empty string, nor a surplus one be dropped
// unseen.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

constexpr std::size_t countPlaceholders(std::string_view pattern) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '{' && pattern[i + 1] == '}') {
            ++count;
            ++i;
        }
    }
    return count;
}

// Never defined: reached while a PatternId is checked, it stops the
// compilation, and its name says why.
void textTakesAnotherNumberOfArguments();

// A text of the registry `Id` whose pattern holds exactly `Arity` "{}". It is
// made from the enum value only at compile time, so every place that names a
// text is checked; made once, it is kept and passed on like the id itself.
template <typename Id, std::size_t Arity> class PatternId {
  public:
    // Implicit: code names a text by its enum value alone.
    consteval PatternId(Id id) : id_(id) {
        if (countPlaceholders(patternOf(id)) != Arity)
            textTakesAnotherNumberOfArguments();
    }
    constexpr Id id() const { return id_; }

  private:
    Id id_;
};

// A row of a registry's table (one with more columns has a row type of its own).
template <typename Id> struct PatternRow {
    Id id;
    std::string_view pattern;
};

// A registry's table lists every id of its enum once, in the enum's order, so
// that patternOf() finds a text by its index. `last` is the enum's last id.
template <typename Row, std::size_t N>
constexpr bool listsEveryIdInOrder(const Row (&rows)[N], decltype(Row::id) last) {
    if (N != static_cast<std::size_t>(last) + 1)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    }
    return true;
}

// The arguments of a text with placeholders: a braced list, one per "{}". As
// a parameter it gives the count that the text's PatternId is checked against:
//   template <std::size_t N>
//   std::string text(std::type_identity_t<TextId<N>> id, Arguments<N> args);
template <std::size_t N> using Arguments = const std::string_view (&)[N];

// The arguments of a text without placeholders: none, or an empty "{}".
struct NoArguments {};

// The pattern with each "{}" replaced by the next argument. Callers go
// through filled(), whose PatternId has the count checked.
std::string fillPattern(std::string_view pattern, std::span<const std::string_view> args);

template <typename Id, std::size_t N>
std::string filled(PatternId<Id, N> id,
                   std::type_identity_t<std::span<const std::string_view, N>> args) {
    return fillPattern(patternOf(id.id()), args);
}
