#include "e2e.h"

namespace e2e {
namespace {

// The shape of a whole run on a fresh ROM with an empty list.
TEST(Smoke, EmptyListInstallsMainCodeOnly) {
    Workdir dir;
    dir.write("rom.smc", makeRom(17));
    dir.write("main.bin", Bytes{0x6B});
    dir.write("main.off", "0 0 0 0 0 0 0 0 0 0 0\n");
    dir.write("list.txt", "");
    const auto result = dir.run({"rom.smc", "list.txt"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, bannerText() +
                                 "cleaning up data from previous runs:\n"
                                 "\ninserting main code and table:\n"
                                 "PC: 0x80200  (SNES: 10:8000)\n"
                                 "sprite table start PC 0x8020c\n"
                                 "reloc offsets:\n"
                                 "wrote 100c bytes\n"
                                 "\nSprites inserted successfully\n\n" +
                                 pauseText());
}

} // namespace
} // namespace e2e
