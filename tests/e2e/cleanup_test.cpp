#include "rom_fixture.h"

#include <vector>

namespace e2e {
namespace {

struct Placed : Fill {
    bool wiped; // a block of an earlier run, which the clean-up must remove
};

// A block of an earlier run with a payload of n bytes.
Placed block(int bank, std::size_t offset, std::size_t n, bool wiped = true) {
    return {{bank, offset, taggedBlock(join(data(n / 2, 5), repeat(n - n / 2, 0)))}, wiped};
}
Placed kept(int bank, std::size_t offset, Bytes bytes) {
    return {{bank, offset, std::move(bytes)}, false};
}

struct CleanupCase {
    const char* name;
    int banks;
    int extraBytes;
    std::vector<Placed> placed; // in file order, so the report follows it
    std::size_t mainAt;         // where the main code goes once the clean-up is done
};
void PrintTo(const CleanupCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<CleanupCase>& cleanupCases() {
    static const std::vector<CleanupCase> cases = {
        {"NeverRanBefore",
         18,
         0,
         {kept(16, 0x100, data(0x300)), kept(17, 0, data(0x8000))},
         bankOffset(16) + 0x400},
        // Reported as "deleted 2b bytes from PC 0x80200".
        {"SmallBlockAtAreaStart", 17, 0, {block(16, 0, 0x20)}, kAreaStart},
        {"TwoBlocksInOneBank",
         17,
         0,
         {block(16, 0x40, 0x30), block(16, 0x1000, 0x200)},
         kAreaStart},
        {"BlocksInSeveralBanksInFileOrder",
         20,
         0,
         {block(16, 0x7000, 0x100), block(17, 0, 0x10), block(17, 0x10 + 11, 0x4000),
          block(19, 0x200, 0x7000)},
         kAreaStart},
        {"BlocksFillingABankEndToEnd",
         18,
         0,
         {block(16, 0, 0x8000 - 11), block(17, 0, 0x10), block(17, 0x8000 - 0x40, 0x40 - 11)},
         kAreaStart},
        // A marker that merely looks like one ends nothing: later blocks still go.
        {"MarkerAsDataAheadOfABlock",
         17,
         0,
         {kept(16, 0x100, {'Q', 'V', 'Z'}), block(16, 0x2000, 0x80)},
         kAreaStart + 0x103},
        {"MarkerBelowPosition8",
         17,
         0,
         {kept(16, 3, {'Q', 'V', 'Z'}), block(16, 0x40, 0x80)},
         kAreaStart + 6},
        {"TagWithoutMarker",
         17,
         0,
         {kept(16, 0x10, join(rawHeader(0x13, 0xFFED, false), {'X', 'Y', 'Z'})),
          block(16, 0x100, 0x10)},
         kAreaStart + 0x1B},
        {"WrongComplement",
         17,
         0,
         {kept(16, 0x10, join(rawHeader(0x13, 0xFFEE), data(0x10))), block(16, 0x100, 0x10)},
         kAreaStart + 0x2B},
        {"AnotherToolsTagBeforeAMarker",
         17,
         0,
         {kept(16, 0x10, join(rawHeader(0x13, 0xFFEC), data(0x10))), block(16, 0x100, 0x10)},
         kAreaStart + 0x2C},
        {"SizeBelowThree",
         17,
         0,
         {kept(16, 0x10, rawHeader(0x02, 0xFFFE)), block(16, 0x100, 0x10)},
         kAreaStart + 0x1B},
        {"SizeBeyondTheBank",
         18,
         0,
         {kept(16, 0x10, join(rawHeader(0x9000, 0x7000), data(0x10))), block(16, 0x200, 0x10),
          block(17, 0x100, 0x10)},
         bankOffset(17) + 0x1018},
        {"BlockCrossingABankEnd",
         18,
         0,
         {block(16, 0x7FF0, 0x20, false), block(17, 0x100, 0x10)},
         kAreaStart},
        {"NestedBlockGoesWithItsOuterBlock",
         17,
         0,
         {{{16, 0x20, taggedBlock(join(data(0x10), taggedBlock(data(0x10))))}, true}},
         kAreaStart},
        {"GameBanksAreNotScanned",
         17,
         0,
         {block(15, 0x100, 0x20, false), block(16, 0, 0x20)},
         kAreaStart},
        // Bytes another tool's tag guards are that tool's data, however much
        // they look like a block of ours; behind the guarded range the wiping goes on.
        {"BlockInsideAnotherToolsClaim",
         17,
         0,
         {kept(16, 0x10, join(protectionTag(0x100), taggedBlock(data(0x20)))),
          block(16, 0x400, 0x10)},
         bankOffset(16) + 0x119},
        {"ClaimFromTheGameBanks",
         17,
         0,
         {kept(15, 0x7FF8, protectionTag(0x1FF)), kept(16, 0x40, taggedBlock(data(0x20))),
          block(16, 0x300, 0x10)},
         bankOffset(16) + 0x200},
        {"TrailingPartialBankIsNotScanned",
         17,
         0x1000,
         {block(16, 0x100, 0x20), block(17, 0x100, 0x20, false)},
         kAreaStart},
        // Nothing is placed in the work-RAM banks, but a block found there goes.
        {"WorkRamBanksAreScanned",
         128,
         0,
         {block(0x7E, 0x100, 0x20), block(0x7F, 0, 0x20)},
         kAreaStart},
    };
    return cases;
}

class Cleanup : public ::testing::TestWithParam<CleanupCase> {};

// A run with an empty list: the ROM holds the clean-up's changes and the
// main code, which goes to the first place the clean-up left free.
TEST_P(Cleanup, WipesExactlyTheBlocksOfEarlierRuns) {
    const CleanupCase& c = GetParam();
    Workdir dir;
    const Bytes rom = romWith(c.banks, c.extraBytes, c.placed);
    dir.write("rom.smc", rom);
    const Bytes mainBin = writeMainCode(dir, 1);
    dir.write("list.txt", "");

    const auto result = dir.run({"rom.smc", "list.txt"});
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string deleted;
    Bytes expected = withRestoredSites(rom);
    for (const Placed& p : c.placed) {
        if (!p.wiped)
            continue;
        deleted += deletedLine(p.bytes.size(), bankOffset(p.bank) + p.offset);
        put(expected, bankOffset(p.bank) + p.offset, repeat(p.bytes.size(), 0));
    }
    EXPECT_EQ(result.output, bannerText() + kCleanupLine + deleted + mainCodeLines(c.mainAt, 1) +
                                 kSuccessLines + pauseText());
    put(expected, c.mainAt, mainBlock(mainBin));
    EXPECT_TRUE(sameBytes(expandedArea(expected), expandedArea(dir.read("rom.smc"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, Cleanup, ::testing::ValuesIn(cleanupCases()), CaseName());

} // namespace
} // namespace e2e
