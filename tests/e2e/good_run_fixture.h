#pragma once

// One good run that tests of the final write stop at each of its steps: two
// assembled sprites and a replaced game sprite behind the standard main code.
#include "inserter_fixture.h"

#include <string>

namespace e2e {

inline const std::string kMarkers = "db 49 4E 49 54 4D 41 49 4E 6B\n";
inline const std::string kGoodList = "00 a.cfg\n01 b.cfg\n02 r.cfg\n";
inline const Files kGoodFiles = {
    {"sprites/a.cfg", "1 0 0 0 0 0 0 0 0 0 a.asm\n"},
    {"sprites/a.asm", kMarkers},
    {"sprites/b.cfg", "1 0 0 0 0 0 0 0 0 0 b.asm\n"},
    {"sprites/b.asm", kMarkers + "fill 20 EA\n"},
    {"sprites/r.cfg", "FF 3 1 2 3 4 5 6 7 8 9 A r.bin 0 22 0 22 F\n"},
    {"sprites/r.bin", text(filled(0x10, 0xEE))},
};

} // namespace e2e
