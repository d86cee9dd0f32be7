// Frames per second of a headless boot: the demo ROM on the emulator core,
// the core's own work alone and with what vesmark-boot does to every frame
// on top (the picture converted and summarised). A real game's frame is 1/60 s.
//
//   boot_bench [ROM] [CORE]

#include "boot/console.h"
#include "boot/frame_summary.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 600; // ten seconds of the game

double framesPerSecond(boot::Console& console, bool summarise) {
    boot::FrameSummary summary;
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        const boot::Frame& frame = console.runFrame();
        if (summarise)
            summary.add(frame);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return kFrames / seconds;
}

} // namespace

int main(int argc, char** argv) {
    const std::string romName = argc > 1 ? argv[1] : DEMO_ROM;
    const std::string coreName = argc > 2 ? argv[2] : VESMARK_DEFAULT_CORE;
    std::ifstream file(romName, std::ios::binary);
    std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    if (rom.size() % 1024 == 512)
        rom.erase(rom.begin(), rom.begin() + 512); // the copier header
    std::string why;
    const auto console = boot::Console::open(coreName, why);
    if (!console || rom.empty()) {
        std::fprintf(stderr, "boot_bench: cannot boot %s on %s: %s\n", romName.c_str(),
                     coreName.c_str(), why.c_str());
        return 1;
    }
    if (console->insert(rom, romName) != boot::Console::Load::Loaded) {
        std::fprintf(stderr, "boot_bench: the core refused %s\n", romName.c_str());
        return 1;
    }
    std::printf("%s, %d frames each\n", romName.c_str(), kFrames);
    std::printf("  core alone:            %7.1f frames/s\n", framesPerSecond(*console, false));
    std::printf("  with the frame summary: %6.1f frames/s\n", framesPerSecond(*console, true));
    return 0;
}
