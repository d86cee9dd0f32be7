#include "rom_fixture.h"

namespace e2e {
namespace {

constexpr const char* kNotExpanded = "Your ROM must be expanded";
constexpr const char* kNoHeader =
    "Your ROM has no 512-byte header (its size is a whole number of 32 KiB banks).\n"
    "Add the header before inserting sprites; nothing was written";

struct SizeCase {
    const char* name;
    std::size_t size;
    const char* rejection; // nullptr: the run goes through
};
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

// Only whole banks behind the header count; the image needs 17 of them.
const SizeCase kSizes[] = {
    {"Empty", 0, kNotExpanded},
    {"ShorterThanHeader", 100, kNotExpanded},
    {"HeaderAndGameOnly", 0x80200, kNotExpanded},
    {"OneByteShortOf17Banks", 0x88200 - 1, kNotExpanded},
    {"Exactly17Banks", 0x88200, nullptr},
    {"17BanksAndAPartialBank", 0x88200 + 100, nullptr},
    {"HeaderlessWith16Banks", 17 * 0x8000, kNotExpanded},
    {"Headerless18Banks", 18 * 0x8000, kNoHeader},
    {"Headerless1MiB", 32 * 0x8000, kNoHeader},
};

class RomSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RomSize, AcceptsOnlyExpandedHeaderedImages) {
    const SizeCase& c = GetParam();
    Workdir dir;
    Bytes rom = makeRom(40);
    rom.resize(c.size);
    dir.write("rom.smc", rom);
    const Bytes mainBin = writeMainCode(dir, 1);
    dir.write("list.txt", "");

    const auto result = dir.run({"rom.smc", "list.txt"});
    if (c.rejection) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output,
                  bannerText() + kCleanupLine + errorFrame(c.rejection) + pauseText());
        // Rejected before the first write: not even the restore sites change.
        EXPECT_TRUE(sameBytes(rom, dir.read("rom.smc")));
        return;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bannerText() + kCleanupLine + mainCodeLines(kAreaStart, 1) +
                                 kSuccessLines + pauseText());
    Bytes area = expandedArea(rom);
    put(area, 0, mainBlock(mainBin));
    const Bytes after = dir.read("rom.smc");
    EXPECT_TRUE(sameBytes(area, expandedArea(after)));
    EXPECT_TRUE(
        sameBytes(Bytes(rom.begin(), rom.begin() + 512), Bytes(after.begin(), after.begin() + 512)))
        << "the copier header is never written";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RomSize, ::testing::ValuesIn(kSizes), CaseName());

} // namespace
} // namespace e2e
