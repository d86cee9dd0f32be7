// The inspector's time on a 4 MiB image full of what vesmark leaves: a
// main-code block with its hooks and a table whose every defined entry leads
// into an assembled sprite, blocks in every bank, other tools' ranges, and
// data with small free gaps. The whole program's work (one read of the file,
// the analysis, each kind of output) against the 50 ms it may take.

#include "game/places.h"
#include "inspect/cli.h"
#include "rom/opcodes.h"
#include "rom/rom_location.h"
#include "rom/sprite_table.h"
#include "rom/tagged_block.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
constexpr int kBanks = 128;
constexpr int kRuns = 21;

void put(Bytes& rom, std::size_t at, std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes block(std::span<const std::uint8_t> payload) {
    const auto header = blockHeader(static_cast<std::int32_t>(payload.size()));
    Bytes bytes(header.size() + payload.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(payload.begin(), payload.end(), bytes.begin() + std::ssize(header));
    return bytes;
}

Bytes makeImage(std::mt19937& random) {
    constexpr RomLayout layout{};
    Bytes rom(kCopierHeaderSize + std::size_t{kBanks} * kBankSize);
    for (std::size_t i = kCopierHeaderSize; i < rom.size(); ++i)
        rom[i] = static_cast<std::uint8_t>(0x80 + random() % 0x80);

    // The main code at 10:8000: 0x400 bytes of code, then the table.
    const RomLocation main = layout.locationAt(layout.bankStart(kFirstExpandedBank));
    Bytes payload(0x400 + kSpriteTableSize, 0xEA);
    writeDefaultTable(std::span(payload).subspan(0x400));
    for (const auto& site : game::kMainCodeHooks) {
        const auto jump = longJumpInto(site.jump, main, 0x10);
        put(rom, static_cast<std::size_t>(layout.fileOffsetOf(site.at)), jump);
        if (site.length == 5)
            rom[static_cast<std::size_t>(layout.fileOffsetOf(site.at)) + 4] = kNop;
    }

    // Each later bank: a sprite's block, another tool's range, a free gap.
    int entry = 0;
    for (int bank = kFirstExpandedBank + 1; bank < kBanks; ++bank) {
        const std::size_t start = static_cast<std::size_t>(layout.bankStart(bank));
        const Bytes code(0x100 + random() % 0x700, 0x6B);
        const std::size_t at = random() % 0x2000;
        put(rom, start + at, block(code));
        const RomLocation sprite = layout.locationAt(static_cast<std::int32_t>(start + at));
        for (int n = 0; n < 2 && entry < 0xE0; ++n, ++entry) {
            SpriteTableEntry bytes{};
            std::copy_n(payload.begin() + 0x400 + entry * kEntrySize, kEntrySize, bytes.begin());
            bytes[0] = 0x01;
            for (const std::size_t field : {kInitPointer, kMainPointer}) {
                const std::int32_t address = payloadAddress(sprite, 4 + n);
                bytes[field] = static_cast<std::uint8_t>(address & 0xFF);
                bytes[field + 1] = static_cast<std::uint8_t>(address >> 8);
                bytes[field + 2] = static_cast<std::uint8_t>(bank);
            }
            std::copy(bytes.begin(), bytes.end(), payload.begin() + 0x400 + entry * kEntrySize);
        }
        const Bytes tag = {'S', 'T', 'A', 'R', 0xFF, 0x01, 0x00, 0xFE};
        put(rom, start + 0x4000, tag);
        std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(start + 0x6000 + random() % 0x1000),
                    64 + random() % 2048, 0);
    }
    put(rom, static_cast<std::size_t>(main.fileOffset), block(payload));
    return rom;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The program's whole work for these arguments, as main runs it.
double timeRun(const std::vector<std::string_view>& arguments, std::string& output) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        std::ostringstream out;
        std::ostringstream err;
        const auto start = Clock::now();
        const int status = inspect::runInspector(arguments, out, err);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (status > 1) {
            std::fprintf(stderr, "inspect_bench: %s", err.str().c_str());
            std::exit(1);
        }
        output = out.str();
    }
    return median(times);
}

} // namespace

int main() {
    std::mt19937 random(42);
    const auto dir = std::filesystem::temp_directory_path();
    const std::string rom = (dir / "vesmark-inspect-bench.smc").string();
    const std::string map = (dir / "vesmark-inspect-bench.svg").string();
    const Bytes image = makeImage(random);
    std::ofstream(rom, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));

    std::string output;
    const double text = timeRun({rom}, output);
    const auto blocks = output.substr(output.find("blocks of ours:"));
    const double json = timeRun({rom, "--json"}, output);
    const double withMap = timeRun({rom, "--map", map}, output);
    std::filesystem::remove(rom);
    std::filesystem::remove(map);

    std::printf("image: %zu bytes, %d banks; %s", image.size(), kBanks,
                blocks.substr(0, blocks.find('\n') + 1).c_str());
    std::printf("median of %d runs, each reading the file once:\n", kRuns);
    std::printf("  report            %7.2f ms\n", text);
    std::printf("  --json            %7.2f ms\n", json);
    std::printf("  report and --map  %7.2f ms\n", withMap);
    std::printf("target: at most 50 ms\n");
    return 0;
}
