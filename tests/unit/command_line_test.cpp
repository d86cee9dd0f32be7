// How vesmark-inspect, vesmark-boot and the tools read their words.

#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr OptionSpec kOptions[] = {{"--json"}, {"--map", "a file name"}};

struct Read {
    Word::Kind kind;
    std::string text;
    std::string value;
    std::string refusal;
    friend bool operator==(const Read&, const Read&) = default;
};

std::vector<Read> readAll(const std::vector<std::string_view>& arguments) {
    CommandLineReader words(arguments, kOptions);
    std::vector<Read> read;
    while (!words.atEnd()) {
        const Word word = words.next();
        read.push_back({word.kind, std::string(word.text), std::string(word.value), word.refusal});
    }
    return read;
}

TEST(CommandLineReader, ReadsEachWordInOrder) {
    using K = Word::Kind;
    struct Case {
        std::vector<std::string_view> arguments;
        std::vector<Read> words;
    };
    const Case cases[] = {
        {{"rom.smc", "--json", "--map", "m.svg"},
         {{K::Plain, "rom.smc", "", ""},
          {K::Option, "--json", "", ""},
          {K::Option, "--map", "m.svg", ""}}},
        {{"-h", "--help", "--version"},
         {{K::Help, "-h", "", ""}, {K::Help, "--help", "", ""}, {K::Version, "--version", "", ""}}},
        // A value is the next word, whatever it looks like.
        {{"--map", "--json"}, {{K::Option, "--map", "--json", ""}}},
        {{"--map"}, {{K::Refused, "--map", "", "--map needs a file name"}}},
        {{"-x", "rom.smc"},
         {{K::Refused, "-x", "",
           "unknown option '-x' (a file whose name starts with '-' is named ./-x)"},
          {K::Plain, "rom.smc", "", ""}}},
        {{"-"},
         {{K::Refused, "-", "",
           "unknown option '-' (a file whose name starts with '-' is named ./-)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_TRUE(readAll(c.arguments) == c.words);
    }
}

} // namespace
