// A second run over the same ROM wipes what the first inserted and writes
// it again, byte for byte.

#include "inserter_fixture.h"

namespace e2e {
namespace {

TEST(SpriteReruns, SecondRunGivesTheSameBytes) {
    Workdir dir;
    const Bytes original = makeRom(17);
    prepareRun(dir, original, "00 z.cfg\n20 a.cfg\n30 r.cfg\n",
               {{"sprites/z.cfg", "0 1 2 3 4 5 6 7\n"},
                {"sprites/a.cfg", "1 0 0 0 0 0 0 0 0 0 a.asm\n"},
                {"sprites/a.asm", "db 49 4E 49 54 4D 41 49 4E 6B\n"},
                {"sprites/r.cfg", "FF 3 1 2 3 4 5 6 7 8 9 A r.bin 1 0 22 0 22 F\n"},
                {"sprites/r.bin", text(filled(0x10, 0xEE))}});
    const std::string phase = "\ninserting sprite: 0\n.\\sprites\\z.cfg\n"
                              "\ninserting sprite: 20\n.\\sprites\\a.cfg\n"
                              "running TRASM.EXE\nPC: 0x8120c  (SNES: 10:900c)\n"
                              "running TRASM.EXE\ninit offset: 4\nmain offset: 8\n"
                              "wrote 14 bytes\n"
                              "\ninserting sprite: 30\n.\\sprites\\r.cfg\n"
                              "poison mushroom to replace sprite 3\n"
                              "PC: 0x81220  (SNES: 10:9020)\nwrote 1b bytes\n";

    const auto first = runOn(dir);
    EXPECT_EQ(first.output, standardHead() + phase + successTail());
    const Bytes afterFirst = dir.read("rom.smc");
    ASSERT_FALSE(sameBytes(original, afterFirst));

    const auto second = runOn(dir);
    const std::string head = standardHead();
    const std::string cleanup = "cleaning up data from previous runs:\n";
    std::string expected = head + phase + successTail();
    expected.insert(expected.find(cleanup) + cleanup.size(), "deleted 100c bytes from PC 0x80200\n"
                                                             "deleted 14 bytes from PC 0x8120c\n"
                                                             "deleted 1b bytes from PC 0x81220\n");
    EXPECT_EQ(second.output, expected);
    EXPECT_TRUE(sameBytes(afterFirst, dir.read("rom.smc")));
}

} // namespace
} // namespace e2e
