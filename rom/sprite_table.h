#pragma once

#include <array>
#include <cstdint>
#include <span>

// The table the main code reads: one 16-byte entry per custom sprite number,
// placed right behind the main code in the same block.
//   0 type, 1 behaviour, 2-7 properties, 8-10 INIT address (lo, hi, bank),
//   11-13 MAIN address, 14-15 extra bytes.
inline constexpr std::int32_t kSpriteCount = 256;
inline constexpr std::int32_t kEntrySize = 16;
inline constexpr std::int32_t kSpriteTableSize = kSpriteCount * kEntrySize;

using SpriteTableEntry = std::array<std::uint8_t, kEntrySize>;

// Entry bytes of the fields that are filled in for assembled sprites.
inline constexpr std::size_t kInitPointer = 8;
inline constexpr std::size_t kMainPointer = 11;
inline constexpr std::size_t kExtraBytes = 14;

// Fills a 4096-byte table with default entries: type 0, properties FF, both
// routines at $01:8021, extra bytes FF.
void writeDefaultTable(std::span<std::uint8_t> table);

// File offset of entry n in a table that starts at tableOffset.
inline constexpr std::int32_t entryOffset(std::int32_t tableOffset, std::int32_t n) {
    return tableOffset + kEntrySize * n;
}
