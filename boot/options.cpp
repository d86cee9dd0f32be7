#include "boot/options.h"

#include "core/command_line.h"

#include <charconv>
#include <ostream>

namespace boot {
namespace {

constexpr std::size_t kMaxFrames = 10'000'000; // about 46 hours of the game

constexpr OptionSpec kOptions[] = {
    {"--frames", "a value"}, {"--png", "a value"},  {"--every", "a value"},
    {"--ram", "a value"},    {"--core", "a value"},
};

template <typename Number> std::optional<Number> number(std::string_view text, int base) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "ADDRESS:LENGTH" in hexadecimal, inside the 128 KiB of work RAM.
std::optional<RamRange> ramRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto address = number<std::uint32_t>(text.substr(0, colon), 16);
    const auto length = number<std::uint32_t>(text.substr(colon + 1), 16);
    if (!address || !length || *length == 0 || *address >= kWorkRamSize ||
        *length > kWorkRamSize - *address)
        return std::nullopt;
    return RamRange{*address, *length};
}

} // namespace

std::optional<Options> parseOptions(std::span<const std::string_view> arguments,
                                    const std::string& defaultCore, std::ostream& err) {
    Options options;
    options.core = defaultCore;
    bool haveRom = false;
    const auto fail = [&](std::string_view message) {
        err << "vesmark-boot: " << message << '\n';
        return std::nullopt;
    };
    CommandLineReader words(arguments, kOptions);
    while (!words.atEnd()) {
        const Word word = words.next();
        const std::string_view argument = word.text;
        const std::string_view value = word.value;
        if (word.kind == Word::Kind::Refused) {
            return fail(word.refusal);
        } else if (word.kind == Word::Kind::Help) {
            options.help = true;
        } else if (word.kind == Word::Kind::Version) {
            options.version = true;
        } else if (argument == "--frames") {
            const auto frames = number<std::size_t>(value, 10);
            if (!frames || *frames == 0 || *frames > kMaxFrames)
                return fail("--frames needs a whole number of frames from 1 to 10000000, not '" +
                            std::string(value) + "'");
            options.frames = *frames;
        } else if (argument == "--every") {
            const auto every = number<std::size_t>(value, 10);
            if (!every || *every == 0)
                return fail("--every needs a whole number of frames from 1 on, not '" +
                            std::string(value) + "'");
            options.every = *every;
        } else if (argument == "--png") {
            options.png = std::string(value);
        } else if (argument == "--core") {
            options.core = std::string(value);
        } else if (argument == "--ram") {
            const auto range = ramRange(value);
            if (!range)
                return fail("--ram needs ADDRESS:LENGTH in hexadecimal inside the 20000 bytes of "
                            "work RAM (e.g. 100:10 for $7E:0100 to $7E:010F), not '" +
                            std::string(value) + "'");
            options.ram.push_back(*range);
        } else if (haveRom) {
            return fail(unexpectedArgument(argument));
        } else {
            options.rom = std::string(argument);
            haveRom = true;
        }
    }
    if (options.every && !options.png)
        return fail("--every needs --png FILE to name the pictures");
    if (!haveRom && !options.help && !options.version)
        return fail("no ROM named");
    return options;
}

} // namespace boot
