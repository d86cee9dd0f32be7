#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boot {

// Bytes of work RAM to print after the last frame, from $7E:0000 + address.
struct RamRange {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

struct Options {
    std::string rom;
    std::size_t frames = 300; // five seconds of the game
    std::optional<std::string> png;
    std::size_t every = 0; // 0: the last frame only
    std::vector<RamRange> ram;
    std::string core;
    bool help = false;
    bool version = false;
};

inline constexpr std::uint32_t kWorkRamSize = 0x20000;

// The command line, or nullopt after a message on err.
std::optional<Options> parseOptions(std::span<const std::string_view> arguments,
                                    const std::string& defaultCore, std::ostream& err);

} // namespace boot
