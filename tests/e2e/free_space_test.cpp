#include "rom_fixture.h"

#include <vector>

namespace e2e {
namespace {

constexpr const char* kNoFreeSpace = "Unable to find free space in yout ROM";
constexpr const char* kTooLarge =
    "Your file won't fit in a bank.  Be sure you do not have an org statement\nin the .asm file";

Fill full(int bank) {
    return {bank, 0, data(kBankBytes, static_cast<unsigned>(bank))};
}

// The main-code block is the one block every run places, so its size and the
// fixture's bank contents steer the search.
struct PlacementCase {
    const char* name;
    int banks;
    int extraBytes;
    std::vector<Fill> fills;
    std::size_t blockLength;
    std::size_t expectedOffset; // file offset of the block's tag, when it fits
    const char* rejection;      // the message, when it does not
    Bytes header = {};          // the block's first 11 bytes, spelt out
};
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Fill> fullBanks(int first, int last, std::vector<Fill> more = {}) {
    std::vector<Fill> fills;
    for (int bank = first; bank <= last; ++bank)
        fills.push_back(full(bank));
    fills.insert(fills.end(), more.begin(), more.end());
    return fills;
}

const std::vector<PlacementCase>& placementCases() {
    static const std::vector<PlacementCase> cases = {
        {"FreshRomStartsTheExpandedArea",
         17,
         0,
         {},
         4108,
         bankOffset(16),
         nullptr,
         {'S', 'T', 'A', 'R', 0x04, 0x10, 0xFC, 0xEF, 'Q', 'V', 'Z'}},
        {"LocationDigitsAreLowercase", 18, 0, fullBanks(16, 16, {{17, 0, data(0x1ABC)}}), 4108,
         bankOffset(17) + 0x1ABC, nullptr},
        {"BlockEndsOnTheLastByteOfAHighBank", 31, 0,
         fullBanks(16, 29, {{30, 0, data(0x8000 - 4108)}}), 4108, bankOffset(30) + 0x8000 - 4108,
         nullptr},
        {"SizesPrintInHex", 17, 0, {}, 0x2000, bankOffset(16), nullptr},
        {"WholeBankBlockNeedsAnEmptyBank",
         18,
         0,
         {{16, 0x7FFF, {0x01}}},
         0x8000,
         bankOffset(17),
         nullptr,
         {'S', 'T', 'A', 'R', 0xF8, 0x7F, 0x08, 0x80, 'Q', 'V', 'Z'}},
        {"WholeBankBlockWithoutEmptyBank", 17, 0, {{16, 0x7FFF, {0x01}}}, 0x8000, 0, kNoFreeSpace},
        {"LargerThanABank", 18, 0, {}, 0x8001, 0, kTooLarge},
        {"FFBytesAreOccupied",
         18,
         0,
         {{16, 0, repeat(kBankBytes, 0xFF)}},
         4108,
         bankOffset(17),
         nullptr},
        {"GapFitsExactly",
         17,
         0,
         {{16, 0, data(0x1234)}},
         0x6DCC,
         bankOffset(16) + 0x1234,
         nullptr},
        {"GapOneByteShort", 17, 0, {{16, 0, data(0x1234)}}, 0x6DCD, 0, kNoFreeSpace},
        {"GapOneByteShortNextBankEmpty",
         18,
         0,
         {{16, 0, data(0x1234)}},
         0x6DCD,
         bankOffset(17),
         nullptr},
        {"RunsAcrossABankEndAreNotJoined",
         18,
         0,
         {{16, 0, data(0x8000 - 3000)}, {17, 3000, data(0x8000 - 3000)}},
         4108,
         0,
         kNoFreeSpace},
        {"RunsAcrossABankEndSearchGoesOn",
         19,
         0,
         {{16, 0, data(0x8000 - 3000)}, {17, 3000, data(0x8000 - 3000)}},
         4108,
         bankOffset(18),
         nullptr},
        {"LowerBankWinsOverTighterFit",
         18,
         0,
         {{16, 0, data(0x2000)},
          {17, 0, data(0x100)},
          {17, 0x100 + 4108, data(0x8000 - 0x100 - 4108)}},
         4108,
         bankOffset(16) + 0x2000,
         nullptr},
        {"FirstRunLongEnoughWins",
         17,
         0,
         {{16, 0, data(0x100)},
          {16, 0x100 + 4107, data(0x3000 - 0x100 - 4107)},
          {16, 0x5000, data(0x100)}},
         4108,
         bankOffset(16) + 0x3000,
         nullptr},
        // CPU banks $7E and $7F are work RAM: code there could never run.
        {"WorkRamBanksAreNeverUsed", 128, 0, fullBanks(16, 0x7D), 4108, 0, kNoFreeSpace},
        {"LastBankBeforeWorkRam", 128, 0, fullBanks(16, 0x7C), 4108, bankOffset(0x7D), nullptr},
        {"TrailingPartialBankIsNotUsed", 17, 0x7000, fullBanks(16, 16), 4108, 0, kNoFreeSpace},
        {"AnotherToolsProtectedRange",
         17,
         0,
         {{16, 0, protectionTag(0x0FFF)}},
         4108,
         bankOffset(16) + 8 + 0x1000,
         nullptr},
        {"ProtectedRangeAcrossABankEnd",
         18,
         0,
         {{16, 0, data(0x7000)}, {16, 0x7000, protectionTag(0x2000)}},
         4108,
         bankOffset(17) + 0x1009,
         nullptr},
        {"LongestProtectedRangeReachesTwoBanksOn",
         19,
         0,
         {{16, 0, data(0x100)}, {16, 0x100, protectionTag(0xFFFF)}},
         4108,
         bankOffset(18) + 0x108,
         nullptr},
        // Another tool's tag in the game's last bytes guards the area's first 0x100.
        {"ProtectedFromTheGameBanks",
         17,
         0,
         {{15, 0x7FF8, protectionTag(0xFF)}},
         4108,
         bankOffset(16) + 0x100,
         nullptr},
        {"UnrecognisedTagProtectsNothing",
         17,
         0,
         {{16, 0, rawHeader(0x10, 0x0000, false)}},
         4108,
         bankOffset(16) + 5,
         nullptr},
        // Clean-up leaves a block that leaves its bank; its zero tail stays claimed.
        {"OwnBlockAcrossABankEndKeepsItsZeroTail",
         18,
         0,
         {{16, 0, data(0x7F00)}, {16, 0x7F00, taggedBlock(join(data(0x10), repeat(0x1F0, 0)))}},
         4108,
         bankOffset(17) + 0x10B,
         nullptr},
    };
    return cases;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PlacesTheMainCodeBlockAtTheFirstFit) {
    const PlacementCase& c = GetParam();
    Workdir dir;
    Bytes rom = romWith(c.banks, c.extraBytes, c.fills);
    dir.write("rom.smc", rom);
    const std::size_t m = mainCodeSizeFor(c.blockLength);
    const Bytes mainBin = writeMainCode(dir, m);
    dir.write("list.txt", "");

    const auto result = dir.run({"rom.smc", "list.txt"});
    const Bytes after = dir.read("rom.smc");
    if (c.rejection) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, bannerText() + kCleanupLine +
                                     "\ninserting main code and table:\n" +
                                     errorFrame(c.rejection) + pauseText());
        EXPECT_TRUE(sameBytes(rom, after));
        return;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bannerText() + kCleanupLine + mainCodeLines(c.expectedOffset, m) +
                                 kSuccessLines + pauseText());
    put(rom, c.expectedOffset, mainBlock(mainBin));
    EXPECT_TRUE(sameBytes(expandedArea(rom), expandedArea(after)));
    if (!c.header.empty()) {
        const auto at = after.begin() + static_cast<std::ptrdiff_t>(c.expectedOffset);
        EXPECT_TRUE(sameBytes(c.header, Bytes(at, at + 11)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(placementCases()), CaseName());

// Each block must start behind the whole of the block before it, zero bytes
// at its end included.
TEST(FreeSpace, LaterBlocksStartBehindEarlierZeroTails) {
    Workdir dir;
    Bytes rom = makeRom(17);
    dir.write("rom.smc", rom);
    const Bytes mainBin = writeMainCode(dir, 1);
    const Replacement first{"first", join(data(0x10, 2), repeat(0x30, 0))};
    const Replacement second{"second", join(data(0x20, 3), repeat(0x8, 0))};
    writeReplacements(dir, {first, second});

    const auto result = dir.run({"rom.smc", "list.txt"});
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::size_t mainAt = bankOffset(16);
    const std::size_t firstAt = mainAt + 0x100C;
    const std::size_t secondAt = firstAt + 0x40 + 11;
    EXPECT_EQ(result.output, bannerText() + kCleanupLine + mainCodeLines(mainAt, 1) +
                                 replacementLines(0, first, firstAt) +
                                 replacementLines(1, second, secondAt) + kSuccessLines +
                                 pauseText());
    put(rom, mainAt, mainBlock(mainBin));
    put(rom, firstAt, taggedBlock(first.bytes));
    put(rom, secondAt, taggedBlock(second.bytes));
    EXPECT_TRUE(sameBytes(expandedArea(rom), expandedArea(dir.read("rom.smc"))));
}

} // namespace
} // namespace e2e
