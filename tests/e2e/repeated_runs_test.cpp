#include "rom_fixture.h"

namespace e2e {
namespace {

// An expanded area with data of other tools in it: plain data, a protected
// range of zero bytes, and bytes of 0xFF.
Bytes startingRom() {
    Bytes rom = makeRom(20);
    put(rom, bankOffset(16), data(0x800, 4));
    put(rom, bankOffset(17), protectionTag(0x3FF7)); // guards bank 17 up to 0x4000
    put(rom, bankOffset(19) + 0x4000, repeat(0x1000, 0xFF));
    return rom;
}

struct RunInput {
    std::size_t mainCodeSize;
    std::vector<Replacement> files;
};

RunResult runWith(const Workdir& dir, const RunInput& input) {
    writeMainCode(dir, input.mainCodeSize);
    writeReplacements(dir, input.files);
    return dir.run({"rom.smc", "list.txt"});
}

// Earlier runs fill banks 16 to 19 with blocks of many sizes, some ending in
// zero bytes; the last run must leave the ROM as if they had never happened.
TEST(RepeatedRuns, LeaveOnlyWhatTheLastRunWrote) {
    const Bytes original = startingRom();
    const RunInput earlier[] = {
        {0x300, {{"a", join(data(0x20), repeat(0x20, 0))}, {"b", data(0x7000)}, {"c", data(0x10)}}},
        {0x50,
         {{"d", data(0x3000)},
          {"e", join(data(0x10), repeat(0x1F0, 0))},
          {"f", data(0x3FF0)},
          {"g", data(0x3800)},
          {"h", data(0x4000 - 11)},
          {"i", join(data(0x100), repeat(0x4000 - 11 - 0x100, 0))}}},
    };
    const RunInput last{0x100, {{"j", join(data(0x40, 9), repeat(0x40, 0))}}};

    Workdir dir;
    dir.write("rom.smc", original);
    for (const RunInput& input : earlier)
        ASSERT_EQ(runWith(dir, input).status, 0);
    const auto result = runWith(dir, last);

    // The second run's blocks, found bank by bank and in order.
    const std::string deleted =
        deletedLine(0x105B, bankOffset(16) + 0x800) + deletedLine(0x300B, bankOffset(16) + 0x185B) +
        deletedLine(0x20B, bankOffset(16) + 0x4866) + deletedLine(0x3FFB, bankOffset(17) + 0x4000) +
        deletedLine(0x380B, bankOffset(18)) + deletedLine(0x4000, bankOffset(18) + 0x380B) +
        deletedLine(0x4000, bankOffset(19));
    const std::size_t mainAt = bankOffset(16) + 0x800;
    const std::size_t spriteAt = mainAt + 0x100 + 4096 + 11;
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output,
              bannerText() + kCleanupLine + deleted + mainCodeLines(mainAt, last.mainCodeSize) +
                  replacementLines(0, last.files[0], spriteAt) + kSuccessLines + pauseText());

    const Bytes after = dir.read("rom.smc");
    Bytes expected = original;
    put(expected, mainAt, mainBlock(data(last.mainCodeSize, 7)));
    put(expected, spriteAt, taggedBlock(last.files[0].bytes));
    EXPECT_TRUE(sameBytes(expandedArea(expected), expandedArea(after)));

    // The same last run on the untouched ROM gives the same file, byte for byte.
    Workdir fresh;
    fresh.write("rom.smc", original);
    ASSERT_EQ(runWith(fresh, last).status, 0);
    EXPECT_TRUE(sameBytes(fresh.read("rom.smc"), after));
}

} // namespace
} // namespace e2e
