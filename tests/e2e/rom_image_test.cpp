#include "rom_fixture.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace e2e {
namespace {

constexpr const char* kNotExpanded = "Your ROM must be expanded";

std::string tooLarge(std::uintmax_t size) {
    return "Your ROM holds 0x" + hexText(size) +
           " bytes, more than 128 banks of 32 KiB (4 MiB) behind its header.\n"
           "Such images use another memory map, in which the addresses Vesmark writes would "
           "lead\nelsewhere; nothing was written";
}

struct SizeCase {
    const char* name;
    std::size_t header; // 0 or 512: how the image is made
    int banks;
    int strayBytes;           // a trailing partial bank
    int soundChecksumAt = -1; // the reading (0 or 512) under which the game's header is sound
    bool refused = false;     // as not expanded, or as too large
};
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

// Whole banks mean no copier header, 512 more bytes mean one; with a partial
// bank the game's own checksum decides, and the header is assumed when it
// cannot. 17 to 128 banks are taken.
const SizeCase kSizes[] = {
    {"Empty", 0, 0, 0, -1, true},
    {"ShorterThanHeader", 0, 0, 100, -1, true},
    {"HeaderAndGameOnly", 512, 16, 0, -1, true},
    {"OneByteShortOf17Banks", 512, 16, 0x7FFF, -1, true},
    {"Exactly17Banks", 512, 17, 0},
    {"17BanksAndAPartialBank", 512, 17, 100},
    {"Headerless16Banks", 0, 16, 0, -1, true},
    {"Headerless17Banks", 0, 17, 0},
    {"Headerless1MiB", 0, 32, 0},
    {"HeaderlessWithStrayBytesAndSoundChecksum", 0, 32, 100, 0},
    {"HeaderedWithStrayBytesAndSoundChecksum", 512, 32, 100, 512},
    {"128Banks", 512, 128, 0},
    {"Headerless128Banks", 0, 128, 0},
    {"129Banks", 512, 129, 0, -1, true},
    {"Headerless129Banks", 0, 129, 0, -1, true},
};

Bytes imageFor(const SizeCase& c) {
    Bytes rom = makeRom(c.banks, c.strayBytes);
    if (c.header == 0)
        rom.erase(rom.begin(), rom.begin() + std::min<std::ptrdiff_t>(512, std::ssize(rom)));
    if (c.soundChecksumAt >= 0) // complement 0x1234, checksum 0xEDCB at $00:FFDC
        put(rom, static_cast<std::size_t>(c.soundChecksumAt) + 0x7FDC, {0x34, 0x12, 0xCB, 0xED});
    return rom;
}

class RomSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RomSize, AcceptsExpandedImagesWithOrWithoutHeader) {
    const SizeCase& c = GetParam();
    Workdir dir;
    const Bytes rom = imageFor(c);
    dir.write("rom.smc", rom);
    const Bytes mainBin = writeMainCode(dir, 1);
    dir.write("list.txt", "");

    const auto result = dir.run({"rom.smc", "list.txt"});
    if (c.refused) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output,
                  bannerText() + kCleanupLine +
                      errorFrame(c.banks > 128 ? tooLarge(rom.size()) : kNotExpanded) +
                      pauseText());
        // Refused before the first write: not even the restore sites change.
        EXPECT_TRUE(sameBytes(rom, dir.read("rom.smc")));
        return;
    }
    const std::size_t area = c.header + 16 * kBankBytes;
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bannerText() + kCleanupLine + mainCodeLines(area, 1, c.header) +
                                 kSuccessLines + pauseText());
    const Bytes after = dir.read("rom.smc");
    EXPECT_TRUE(
        sameBytes(expandedArea(rom, c.header, mainBlock(mainBin)), expandedArea(after, c.header)));
    // The game's places lie behind the header, if any: hook 1 at $02:A963 is
    // a JSL to the main code's first byte, $10:800B.
    const auto hook1 = static_cast<std::ptrdiff_t>(c.header + 0x12963);
    EXPECT_TRUE(sameBytes({0x22, 0x0B, 0x80, 0x10, 0xEA},
                          Bytes(after.begin() + hook1, after.begin() + hook1 + 5)));
    EXPECT_TRUE(sameBytes(Bytes(rom.begin(), rom.begin() + 0x100),
                          Bytes(after.begin(), after.begin() + 0x100)))
        << "the copier header, or the game's first bytes, are never written";
}

// A file of 4 GiB, stored sparsely, is refused at once: nothing is read
// whole and nothing is written.
TEST(RomSize, HugeSparseImageIsRefusedWithoutReadingIt) {
    Workdir dir;
    const auto rom = dir.path() / "rom.smc";
    std::ofstream(rom, std::ios::binary).write("", 0);
    const std::uintmax_t size = std::uintmax_t{4} << 30;
    std::filesystem::resize_file(rom, size);
    writeMainCode(dir, 1);
    dir.write("list.txt", "");

    const auto result = dir.run({"rom.smc", "list.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              bannerText() + kCleanupLine + errorFrame(tooLarge(size)) + pauseText());
    EXPECT_EQ(std::filesystem::file_size(rom), size);
    struct stat info {};
    ASSERT_EQ(::stat(rom.c_str(), &info), 0);
    EXPECT_EQ(info.st_blocks, 0) << "no byte of the sparse file was written";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RomSize, ::testing::ValuesIn(kSizes), CaseName());

} // namespace
} // namespace e2e
