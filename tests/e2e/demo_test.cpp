// The bundled demo end to end with the real trasm.exe: two runs over the
// generated ROM, their console text against golden files, the places the
// runs write byte for byte, and the second run's ROM equal to the first's.
// After a change to the demo, regenerate the golden files from a run of
// scripts/demo.sh (each holds one run's output up to the pause).

#include "demo_fixture.h"
#include "inserter_fixture.h"
#include "rom_fixture.h"

#include <sstream>

namespace e2e {
namespace {

Bytes at(const Bytes& rom, std::int32_t offset, std::size_t count) {
    return Bytes(rom.begin() + offset, rom.begin() + offset + static_cast<std::ptrdiff_t>(count));
}

std::int32_t fileOffsetOf(std::uint8_t bank, std::uint32_t address) {
    return bank * 0x8000 + static_cast<std::int32_t>(address) - 0x8000 + 512;
}

// Where the first run puts things: the main code block at 10:8000 holds the
// 0x3A2 bytes of main.bin, then the table.
constexpr std::int32_t kMainBlock = 0x80200;
constexpr std::int32_t kTable = 0x805AD;
// The replacement block of swap.cfg (game sprite 0x35) at 10:96CB.
constexpr std::int32_t kSwapBlock = 0x818CB;
constexpr std::int32_t kGameSprite = 0x35;

TEST(Demo, TwoRunsWithTheRealAssembler) {
    Workdir dir;
    copyDemo(dir);
    dir.installRealAssembler();
    const Bytes original = dir.read("demo.smc");

    const auto first = dir.run({"demo.smc", "list.txt"});
    EXPECT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.output, golden("demo_run1.txt") + pauseText());
    const Bytes rom = dir.read("demo.smc");
    ASSERT_EQ(rom.size(), original.size());

    const auto second = dir.run({"demo.smc", "list.txt"});
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(second.output, golden("demo_run2.txt") + pauseText());
    EXPECT_TRUE(sameBytes(rom, dir.read("demo.smc")));

    // Every table entry the list names, as the configuration files give them
    // and with the addresses of the sprites' code; the type-FF entry (D1)
    // keeps its default.
    const Bytes defaults = {0x21, 0x80, 0x01, 0x21, 0x80, 0x01};
    const std::vector<Write> entries = {
        {0x00, joined({{0x01, 0x36, 0x00, 0x00, 0x07, 0x01, 0x00, 0x00},
                       {0xBC, 0x93, 0x10, 0xC4, 0x93, 0x10},
                       {0x00, 0x00}})},
        {0x01, joined({{0x01, 0x36, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00},
                       {0xBF, 0x94, 0x10, 0xC7, 0x94, 0x10},
                       {0x01, 0x00}})},
        {0x02, joined({{0x00, 0x0F, 0x70, 0x00, 0x0B, 0x01, 0x00, 0x00}, defaults, {0xFF, 0xFF}})},
        {0xC0, joined({{0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                       {0xC2, 0x95, 0x10, 0xC7, 0x95, 0x10},
                       {0x00, 0x00}})},
        {0xD0, joined({{0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                       {0x4B, 0x96, 0x10, 0x50, 0x96, 0x10},
                       {0x00, 0x00}})},
        {0xD1, joined({{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, defaults, {0xFF, 0xFF}})},
    };
    for (const Write& entry : entries) {
        const std::int32_t offset = kTable + 16 * entry.offset;
        EXPECT_TRUE(sameBytes(entry.bytes, at(rom, offset, 16))) << "entry " << entry.offset;
        // An assembled sprite's pointers lead to the bytes behind its markers.
        if (entry.bytes[0] == 0x01 || entry.bytes[0] == 0x03) {
            for (const auto& [field, marker] : {std::pair{8, "INIT"}, std::pair{11, "MAIN"}}) {
                const auto* p = &entry.bytes[static_cast<std::size_t>(field)];
                const std::int32_t code = fileOffsetOf(p[2], p[0] | p[1] << 8);
                EXPECT_EQ(text(at(rom, code - 4, 4)), marker) << "entry " << entry.offset;
            }
        }
    }

    // The main code: main.bin with every word main.off lists moved by the
    // distance from $8000 to its place, 10:800B.
    const Bytes mainBin = dir.read("main.bin");
    Bytes moved = mainBin;
    std::istringstream offsets(dir.readText("main.off"));
    std::vector<std::int32_t> hooks(11);
    for (auto& hook : hooks)
        offsets >> std::hex >> hook;
    for (std::int32_t r; offsets >> std::hex >> r;) {
        const int word = (moved[r] | moved[r + 1] << 8) + 0x000B;
        moved[r] = static_cast<std::uint8_t>(word & 0xFF);
        moved[r + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    EXPECT_NE(moved, mainBin);
    EXPECT_TRUE(sameBytes(moved, at(rom, kMainBlock + 11, mainBin.size())));
    for (std::size_t h = 0; h < hookSites().size(); ++h) {
        const HookSite& site = hookSites()[h];
        const int target = 0x800B + hooks[h];
        Bytes jump = {site.opcode, static_cast<std::uint8_t>(target & 0xFF),
                      static_cast<std::uint8_t>(target >> 8), 0x10};
        if (site.nop)
            jump.push_back(0xEA);
        EXPECT_TRUE(sameBytes(jump, at(rom, site.offset, jump.size()))) << "hook " << h + 1;
    }

    // The replaced game sprite: its property bytes and 16-bit values, its
    // block with the sprite number at offsets 1 and E, and the two hooks into
    // the block at offsets 0 and C.
    const std::vector<Write> replaced = {
        {0x3F46C + kGameSprite, {0x00}},          {0x3F535 + kGameSprite, {0x00}},
        {0x3F5FE + kGameSprite, {0x07}},          {0x3F6C7 + kGameSprite, {0x01}},
        {0x3F790 + kGameSprite, {0x00}},          {0x3F859 + kGameSprite, {0x00}},
        {0x87CC + 2 * kGameSprite, {0xCB, 0xC4}}, {0x837D + 2 * kGameSprite, {0xD6, 0xC6}},
        {0xC6CB, {0x5C, 0xD6, 0x96, 0x10}},       {0xC8D6, {0x5C, 0xE2, 0x96, 0x10}},
    };
    for (const Write& write : replaced)
        EXPECT_TRUE(sameBytes(write.bytes, at(rom, write.offset, write.bytes.size())))
            << "at 0x" << std::hex << write.offset;
    Bytes swap = dir.read("generators/swap.bin");
    swap[0x1] = kGameSprite;
    swap[0xE] = kGameSprite;
    EXPECT_TRUE(sameBytes(taggedBlock(swap), at(rom, kSwapBlock, 11 + swap.size())));
}

// The printed file offsets of a headered run's output, each 0x200 lower.
std::string withoutHeaderOffsets(const std::string& output) {
    std::string result;
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        std::string line = output.substr(start, end - start);
        start = end + 1;
        for (const char* prefix : {"PC: 0x", "from PC 0x", "table start PC 0x"}) {
            const auto at = line.find(prefix);
            if (at == std::string::npos)
                continue;
            const auto digits = at + std::string_view(prefix).size();
            const auto last = line.find_first_not_of("0123456789abcdef", digits);
            const auto value = std::stoul(line.substr(digits, last - digits), nullptr, 16);
            line.replace(digits, last - digits, hexText(value - 0x200));
            break;
        }
        result += line + (end < output.size() ? "\n" : "");
    }
    return result;
}

// The same list over a headerless copy of the demo image: the same console
// text but for the printed file offsets, and the same bytes after the header.
TEST(Demo, HeaderlessImageGetsTheSameBytes) {
    Workdir headered;
    copyDemo(headered);
    headered.installRealAssembler();
    Workdir headerless;
    copyDemo(headerless);
    headerless.installRealAssembler();
    const Bytes original = headered.read("demo.smc");
    headerless.write("demo.smc", Bytes(original.begin() + 512, original.end()));

    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        const auto withHeader = headered.run({"demo.smc", "list.txt"});
        const auto without = headerless.run({"demo.smc", "list.txt"});
        EXPECT_EQ(without.status, 0) << without.errors;
        EXPECT_EQ(without.output, withoutHeaderOffsets(withHeader.output));
        const Bytes rom = headered.read("demo.smc");
        EXPECT_TRUE(sameBytes(Bytes(rom.begin() + 512, rom.end()), headerless.read("demo.smc")));
    }
}

} // namespace
} // namespace e2e
