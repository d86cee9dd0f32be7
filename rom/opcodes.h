#pragma once

#include <cstdint>

// The 65816 opcodes vesmark writes into the game's code: a hook site jumps
// into an inserted block with a long jump, and a 5-byte site ends with a NOP.
inline constexpr std::uint8_t kJsl = 0x22;
inline constexpr std::uint8_t kJml = 0x5C;
inline constexpr std::uint8_t kNop = 0xEA;
