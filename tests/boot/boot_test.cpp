// vesmark-boot run as a user runs it, on cartridges assembled from
// tests/boot/roms: what it prints, the pictures it writes, its exit status,
// and that the ROM file is left as it was.
#include "boot/frame_summary.h"
#include "boot/png_file.h"
#include "e2e.h"
#include "emulator_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

using e2e::Bytes;
namespace fs = std::filesystem;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One 32 KiB LoROM bank: the program from $8000, the internal header with
// its checksum, and the reset vector at $8000.
Bytes cartridge(const std::string& program) {
    const Bytes code = readFile(fs::path(BOOT_TEST_ROMS) / (program + ".bin"));
    EXPECT_FALSE(code.empty()) << program;
    Bytes rom(0x8000, 0);
    std::copy(code.begin(), code.end(), rom.begin());
    const std::string title = "VESMARK BOOT TEST    ";
    std::copy(title.begin(), title.end(), rom.begin() + 0x7FC0);
    rom[0x7FD5] = 0x20; // LoROM
    rom[0x7FD7] = 0x05; // 32 KiB
    rom[0x7FFC] = 0x00; // reset: $8000
    rom[0x7FFD] = 0x80;
    // The checksum counts its own four bytes as FF FF 00 00.
    rom[0x7FDC] = rom[0x7FDD] = 0xFF;
    unsigned sum = 0;
    for (std::uint8_t byte : rom)
        sum += byte;
    sum &= 0xFFFF;
    rom[0x7FDC] = static_cast<std::uint8_t>(~sum);
    rom[0x7FDD] = static_cast<std::uint8_t>(~sum >> 8);
    rom[0x7FDE] = static_cast<std::uint8_t>(sum);
    rom[0x7FDF] = static_cast<std::uint8_t>(sum >> 8);
    return rom;
}

class Boot : public ::testing::Test {
  protected:
    e2e::RunResult boot(std::vector<std::string> arguments) const {
        return dir.runTool(VESMARK_BOOT_EXE, arguments);
    }
    // Runs it on a cartridge written into the folder, and checks that the
    // file is exactly as it was afterwards.
    e2e::RunResult bootRom(const std::string& program, std::vector<std::string> options,
                           bool copierHeader = false) const {
        Bytes rom = cartridge(program);
        if (copierHeader)
            rom.insert(rom.begin(), 512, 0);
        dir.write("game.sfc", rom);
        const auto written = fs::last_write_time(dir.path() / "game.sfc");
        options.insert(options.begin(), "game.sfc");
        const e2e::RunResult result = boot(options);
        EXPECT_TRUE(e2e::sameBytes(rom, dir.read("game.sfc")));
        EXPECT_EQ(written, fs::last_write_time(dir.path() / "game.sfc"));
        return result;
    }
    e2e::Workdir dir;
};

class BootOnCore : public Boot {
  protected:
    void SetUp() override { VESMARK_REQUIRE_EMULATOR_CORE(); }
};

TEST_F(BootOnCore, PrintsWorkRamAndWhatTheScreenDid) {
    for (const bool header : {false, true}) {
        const auto result =
            bootRom("paint", {"--frames", "90", "--ram", "100:3", "--ram", "10000:2"}, header);
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output, "ram 7e:0100: 56 45 53\n"
                                 "ram 7f:0000: 4d 4b\n"
                                 "frames: 90\n"
                                 "distinct pictures: 2\n" // blanked, then green
                                 "last 60 frames: all identical\n")
            << "with copier header: " << header;
        EXPECT_EQ(result.errors, "");
    }
}

TEST_F(BootOnCore, TheProgramRunsOnEveryFrame) {
    const auto result = bootRom("paint", {"--frames", "120", "--ram", "110:1"});
    ASSERT_EQ(result.status, 0) << result.errors;
    // The cartridge counts the vertical blanks it saw.
    const unsigned long counted =
        std::stoul(result.output.substr(result.output.find(": ") + 2, 2), nullptr, 16);
    EXPECT_GE(counted, 118ul) << result.output;
    EXPECT_LE(counted, 120ul) << result.output;
}

TEST_F(BootOnCore, WritesTheLastFrameAsPng) {
    const auto result = bootRom("paint", {"--frames", "10", "--png", "shot.png"});
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto picture = boot::readPng(dir.path() / "shot.png");
    ASSERT_TRUE(picture);
    // The core draws every line at double width.
    EXPECT_EQ(picture->width, 512u);
    EXPECT_EQ(picture->height, 224u);
    for (std::size_t i = 0; i < picture->rgb.size(); i += 3)
        ASSERT_EQ((std::array{picture->rgb[i], picture->rgb[i + 1], picture->rgb[i + 2]}),
                  (std::array<std::uint8_t, 3>{0, 255, 0}))
            << "pixel " << i / 3;
}

TEST_F(BootOnCore, EveryKthFrameGetsItsNumberedPicture) {
    dir.write("pictures/keep.txt", "");
    const auto result =
        bootRom("cycle", {"--frames", "25", "--png", "pictures/shot.png", "--every", "10"});
    ASSERT_EQ(result.status, 0) << result.errors;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path() / "pictures"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"keep.txt", "shot-10.png", "shot-20.png", "shot.png"}));
    // Frame 20 and the last one differ: the colour changes every frame.
    EXPECT_NE(boot::readPng(dir.path() / "pictures/shot-20.png"),
              boot::readPng(dir.path() / "pictures/shot.png"));
}

TEST_F(BootOnCore, TellsAChangingScreenFromAStoppedOne) {
    const auto cycling = bootRom("cycle", {"--frames", "90"});
    ASSERT_EQ(cycling.status, 0) << cycling.errors;
    EXPECT_NE(cycling.output.find("frames: 90\n"), std::string::npos) << cycling.output;
    EXPECT_NE(cycling.output.find("last 60 frames: changing\n"), std::string::npos)
        << cycling.output;

    // A program that stopped the CPU still exits 0: the summary states facts.
    const auto stopped = bootRom("stop", {"--frames", "90", "--ram", "100:1"});
    EXPECT_EQ(stopped.status, 0) << stopped.errors;
    EXPECT_EQ(stopped.output, "ram 7e:0100: 99\n"
                              "frames: 90\n"
                              "distinct pictures: 1\n"
                              "last 60 frames: all black\n");
}

TEST_F(Boot, RefusesAFileThatIsNoCartridge) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{0x8000 + 100}}) {
        const Bytes bytes(size, 0x42);
        dir.write("junk.sfc", bytes);
        const auto result = boot({"junk.sfc", "--frames", "5"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors,
                  "vesmark-boot: junk.sfc is no SNES ROM image: " + std::to_string(size) +
                      " bytes, where a cartridge holds whole kilobytes from 32 "
                      "KiB on (after a copier header of 512 bytes, if any)\n");
        EXPECT_TRUE(e2e::sameBytes(bytes, dir.read("junk.sfc")));
    }
}

TEST_F(Boot, NamesThePackageWhenTheCoreCannotBeLoaded) {
    dir.write("game.sfc", cartridge("paint"));
    const std::string help = "Install the Debian package libretro-bsnes-mercury-accuracy, or name "
                             "a libretro core with --core PATH.\n";
    const auto missing = boot({"game.sfc", "--core", "no-such-core.so"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.output, "");
    EXPECT_TRUE(
        missing.errors.starts_with("vesmark-boot: cannot load the SNES core no-such-core.so: "))
        << missing.errors;
    EXPECT_TRUE(missing.errors.ends_with(help)) << missing.errors;

    // A library that loads but is no libretro core: libpng.
    const auto wrong = boot({"game.sfc", "--core", PNG_LIBRARY_FILE});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.errors, std::string("vesmark-boot: cannot load the SNES core ") +
                                PNG_LIBRARY_FILE +
                                ": not a libretro core (it has no retro_api_version)\n" + help);
}

TEST_F(Boot, RefusesABadCommandLine) {
    dir.write("game.sfc", cartridge("paint"));
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "vesmark-boot: no ROM named\n"},
        {{"game.sfc", "--frames", "0"},
         "vesmark-boot: --frames needs a whole number of frames from 1 to 10000000, not '0'\n"},
        {{"game.sfc", "--frames"}, "vesmark-boot: --frames needs a value\n"},
        {{"game.sfc", "--every", "5"},
         "vesmark-boot: --every needs --png FILE to name the pictures\n"},
        {{"game.sfc", "--ram", "1ffff:2"},
         "vesmark-boot: --ram needs ADDRESS:LENGTH in hexadecimal inside the 20000 bytes of work "
         "RAM (e.g. 100:10 for $7E:0100 to $7E:010F), not '1ffff:2'\n"},
        {{"game.sfc", "--ram", "100"},
         "vesmark-boot: --ram needs ADDRESS:LENGTH in hexadecimal inside the 20000 bytes of work "
         "RAM (e.g. 100:10 for $7E:0100 to $7E:010F), not '100'\n"},
        {{"game.sfc", "-x"},
         "vesmark-boot: unknown option '-x' (a file whose name starts with '-' is named ./-x)\n"},
        {{"game.sfc", "other.sfc"}, "vesmark-boot: unexpected argument 'other.sfc'\n"},
        {{"missing.sfc"}, "vesmark-boot: cannot open missing.sfc\n"},
    };
    const std::string usage = "usage: vesmark-boot ROM [--frames N] [--png FILE] [--every K] "
                              "[--ram ADDRESS:LENGTH]... [--core PATH]\n";
    for (const auto& [arguments, message] : cases) {
        const auto result = boot(arguments);
        EXPECT_EQ(result.status, 2) << message;
        EXPECT_EQ(result.output, "");
        const bool usageError = !message.starts_with("vesmark-boot: cannot open");
        EXPECT_EQ(result.errors, message + (usageError ? usage : ""));
    }
}

// The end-of-run facts on pictures made here.
TEST(FrameSummary, TellsBlackFrozenAndChangingTails) {
    const boot::Frame black{2, 1, {0, 0, 0, 0, 0, 0}};
    const boot::Frame grey{2, 1, {9, 9, 9, 9, 9, 9}};
    const boot::Frame white{2, 1, {255, 255, 255, 255, 255, 255}};
    boot::FrameSummary summary;
    summary.add(grey);
    for (std::size_t i = 0; i < boot::FrameSummary::kTail; ++i)
        summary.add(black);
    EXPECT_EQ(summary.tail(), boot::FrameSummary::Tail::AllBlack);
    EXPECT_EQ(summary.tailLength(), boot::FrameSummary::kTail);
    summary.add(white); // one frame of another picture ends "all black"
    EXPECT_EQ(summary.tail(), boot::FrameSummary::Tail::Changing);
    for (std::size_t i = 2; i < boot::FrameSummary::kTail; ++i)
        summary.add(white);
    EXPECT_EQ(summary.tail(), boot::FrameSummary::Tail::Changing); // one black frame is left
    summary.add(white);
    EXPECT_EQ(summary.tail(), boot::FrameSummary::Tail::AllIdentical);
    EXPECT_EQ(summary.frames(), 2 * boot::FrameSummary::kTail + 1);
    EXPECT_EQ(summary.distinctPictures(), 3u);
}

} // namespace
