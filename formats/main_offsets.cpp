#include "formats/main_offsets.h"

#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"
#include "formats/token_reader.h"

#include <istream>
#include <sstream>
#include <string>

namespace {

// True when the word reads whole as one number of the file.
bool isNumber(const std::string& word) {
    std::istringstream in(word);
    return readHexNumber(in) && in.peek() == std::char_traits<char>::eof();
}

// A word as the user can see it in a message: control bytes spelt out, and
// a long run of garbage cut short.
std::string shown(const std::string& word) {
    constexpr std::size_t kLongest = 24;
    std::string out;
    for (std::size_t i = 0; i < word.size() && i < kLongest; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7F)
            out += "\\x" + hexUpper(c, 2);
        else
            out += word[i];
    }
    if (word.size() > kLongest)
        out += "...";
    return out;
}

// Every number of the file. The numbers end at the first text that is none;
// text behind the last number is a comment, but numbers behind such text
// would be lost without a word, so they are refused.
std::vector<std::int32_t> readNumbers(std::istream& in) {
    std::vector<std::int32_t> numbers;
    for (;;) {
        in >> std::ws;
        if (in.eof())
            return numbers;
        const auto start = in.tellg();
        if (const auto number = readHexNumber(in)) {
            numbers.push_back(*number);
            continue;
        }
        in.clear();
        in.seekg(start);
        std::string stray;
        in >> stray;
        for (std::string word; in >> word;) {
            if (isNumber(word))
                throw Error{text(Text::MainOffTextAmongNumbers, {shown(stray), shown(word)})};
        }
        return numbers;
    }
}

} // namespace

MainOffsets readMainOffsets(std::istream& in, std::size_t hookCount, std::int32_t mainSize) {
    const std::vector<std::int32_t> numbers = readNumbers(in);
    if (numbers.size() < hookCount)
        throw Error{text(Text::MainOffTooShort, {hex(static_cast<std::int64_t>(numbers.size()))})};

    const auto firstRelocation = numbers.begin() + static_cast<std::ptrdiff_t>(hookCount);
    MainOffsets offsets{{numbers.begin(), firstRelocation}, {firstRelocation, numbers.end()}};
    for (const std::int32_t h : offsets.hooks) {
        if (h < 0 || h >= mainSize)
            throw Error{text(Text::MainOffHookOutside, {hex(h), hex(mainSize)})};
    }
    for (const std::int32_t r : offsets.relocations) {
        if (r < 0 || r > mainSize - 2)
            throw Error{text(Text::MainOffRelocationOutside, {hex(r), hex(mainSize)})};
    }
    return offsets;
}
