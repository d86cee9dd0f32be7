// demo_rom: writes a stand-in for the game's ROM image, so that the inserter
// can be tried without the game:
//
//   demo_rom OUT [SIZE]      (also --help, --version)
//
// The image is a 512-byte copier header of zeros, the game's 16 banks of
// 32 KiB, and an expanded area of zero bytes (free space). Each 16-byte row
// of the game's banks reads "GAME-ROM bb:aaaa", its own LoROM address, so a
// hex dump shows at a glance where the inserter patched the game's code.
// SIZE counts the banks after the header: bytes, or a number with K or M
// (KiB, MiB); 1M by default, 17 banks (544K) at least, 4M at most.
#include "common_options.h"
#include "rom/rom_location.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kGameBanks = kFirstExpandedBank;
constexpr std::size_t kMinSize = (kGameBanks + 1) * kBankSize;
constexpr std::size_t kMaxSize = 128 * kBankSize;
constexpr std::size_t kRowSize = 16;

constexpr const char* kUsage =
    "usage: demo_rom OUT [SIZE]\n"
    "Writes a stand-in for the game's ROM image to OUT: a 512-byte header, the\n"
    "game's 16 banks filled with rows reading \"GAME-ROM bb:aaaa\", then zero bytes\n"
    "(free space) up to SIZE after the header: bytes, or a number with K or M;\n"
    "1M by default, 544K (17 banks) to 4M, a whole number of 32 KiB banks.\n"
    "  --help, -h   this text\n"
    "  --version    the version\n";

std::optional<std::size_t> parseSize(std::string_view text) {
    std::size_t unit = 1;
    if (!text.empty() && (text.back() == 'K' || text.back() == 'k'))
        unit = 1024;
    else if (!text.empty() && (text.back() == 'M' || text.back() == 'm'))
        unit = 1024 * 1024;
    if (unit != 1)
        text.remove_suffix(1);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value > kMaxSize)
        return std::nullopt;
    return value * unit;
}

std::vector<char> makeImage(std::size_t size) {
    std::vector<char> image(kCopierHeaderSize + size, 0);
    for (std::size_t bank = 0; bank < kGameBanks; ++bank) {
        for (std::size_t row = 0; row < kBankSize; row += kRowSize) {
            char text[kRowSize + 1];
            std::snprintf(text, sizeof text, "GAME-ROM %02X:%04X", static_cast<unsigned>(bank),
                          static_cast<unsigned>(0x8000 + row));
            std::copy(text, text + kRowSize,
                      image.begin() +
                          static_cast<std::ptrdiff_t>(kCopierHeaderSize + bank * kBankSize + row));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = answerCommonOptions("demo_rom", kUsage, argc, argv))
        return *status;
    if (argc != 2 && argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::optional<std::size_t> size = parseSize(argc == 3 ? argv[2] : "1M");
    if (!size || *size < kMinSize || *size > kMaxSize || *size % kBankSize != 0) {
        std::cerr << "demo_rom: SIZE must be a whole number of 32 KiB banks from 544K (17 "
                     "banks) to 4M\n";
        return 2;
    }
    const std::vector<char> image = makeImage(*size);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) {
        std::cerr << "demo_rom: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
