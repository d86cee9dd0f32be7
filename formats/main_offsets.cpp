#include "formats/main_offsets.h"

#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"
#include "formats/token_reader.h"

MainOffsets readMainOffsets(std::istream& in, std::size_t hookCount, std::int32_t mainSize) {
    std::vector<std::int32_t> numbers;
    while (const auto number = readHexNumber(in))
        numbers.push_back(*number);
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
