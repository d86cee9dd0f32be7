#pragma once

#include "rom/opcodes.h"
#include "rom/rom_location.h"

#include <array>
#include <cstdint>
#include <span>

// Every fixed place of the one game this program serves, as the CPU sees it.
// The file offsets follow from the image's layout.
namespace game {

// The sites in the game's code that jump into the main code, in the order
// .\main.off gives their targets. 5-byte sites end with a NOP.
struct HookSite {
    CpuAddress at;
    std::int32_t length;
    std::uint8_t jump; // the long jump the site holds: kJsl or kJml
};
inline constexpr std::array<HookSite, 11> kMainCodeHooks{{
    {{0x02, 0xA963}, 5, kJsl},
    {{0x01, 0x8172}, 5, kJsl},
    {{0x01, 0x85C3}, 5, kJsl},
    {{0x07, 0xF785}, 5, kJsl},
    {{0x01, 0x8151}, 5, kJsl},
    {{0x02, 0xA94B}, 5, kJsl},
    {{0x02, 0xA866}, 4, kJml},
    {{0x02, 0xABA0}, 5, kJsl},
    {{0x02, 0xB395}, 5, kJml},
    {{0x02, 0xAFFE}, 5, kJsl},
    {{0x01, 0x87A7}, 4, kJml},
}};

// Bytes the main code needs changed in the game's own code.
struct Patch {
    CpuAddress at;
    std::span<const std::uint8_t> bytes;
};
inline constexpr std::array<std::uint8_t, 2> kPatch1Bytes{0xC2, 0x85};
inline constexpr std::array<std::uint8_t, 11> kPatch2Bytes{0xBF, 0x10, 0xAB, 0x7F, 0xEA, 0xEA,
                                                           0xEA, 0xEA, 0x9D, 0x7B, 0x18};
inline constexpr std::array<Patch, 2> kFixedPatches{{
    {{0x01, 0x82B3}, kPatch1Bytes},
    {{0x01, 0xC089}, kPatch2Bytes},
}};

// The game's two calls that a replaced game sprite turns into jumps to its
// replacement file, with the game's own four bytes there: every run puts
// them back first, so a run without such a sprite leaves the game intact.
struct GameSpriteHook {
    CpuAddress at;
    std::array<std::uint8_t, 4> original;
};
inline constexpr std::array<GameSpriteHook, 2> kGameSpriteHooks{{
    {{0x01, 0xC4CB}, {0xC9, 0x21, 0xD0, 0x69}},
    {{0x01, 0xC6D6}, {0xAA, 0xBD, 0x09, 0xC6}},
}};

// The game keeps six property bytes per sprite in six tables of 0xC9 bytes
// each, one after the other, and two tables of 16-bit values.
inline constexpr std::int32_t kGameSpriteCount = 0xC9;
inline constexpr CpuAddress kPropertyTables{0x07, 0xF26C};
inline constexpr std::int32_t kPropertyTableCount = 6;
inline constexpr CpuAddress kFirstWordTable{0x01, 0x85CC};
inline constexpr CpuAddress kSecondWordTable{0x01, 0x817D};

} // namespace game
