// The emulator core seeds the console's power-on state (what work RAM and
// video memory hold before the game writes them) from the wall clock, so two
// boots of one ROM a second apart would differ. A check has to give the same
// answer every time, so the programs that boot a ROM give the core this
// clock, which always reads the same moment. It is exported from the program
// (boot/CMakeLists.txt), so the core's call finds it before the C library's.
// Only where programs export symbols to the libraries they load (ELF).
#include <ctime>

namespace {
constexpr std::time_t kPowerOn = 1'700'000'000; // 2023-11-14, any fixed moment will do
}

extern "C" std::time_t time(std::time_t* out) noexcept {
    if (out)
        *out = kPowerOn;
    return kPowerOn;
}
