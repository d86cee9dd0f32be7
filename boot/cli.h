#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace boot {

// vesmark-boot ROM [--frames N] [--png FILE] [--every K] [--ram ADDRESS:LENGTH]...
//              [--core PATH] [--help] [--version]
// Boots the image on a libretro SNES core with no window, runs it for N
// frames and reports what it saw. Only reads the ROM. Returns the exit
// status: 0 it ran, 1 the core refused the ROM, 2 a usage error, a file
// that cannot be read or written, or no core.
int runBoot(std::span<const std::string_view> arguments, const std::string& defaultCore,
            std::ostream& out, std::ostream& err);

} // namespace boot
