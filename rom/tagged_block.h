#pragma once

#include "rom/rom_location.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class RomImage;

// Everything the inserter puts into the ROM is wrapped in a tagged block:
//   "STAR", size S (16-bit LE), 0x10000 - S (16-bit LE), "QVZ", payload.
// S counts the marker and the payload, so the block is S + 8 bytes long.
inline constexpr std::int32_t kBlockHeaderSize = 11;
inline constexpr std::array<std::uint8_t, 4> kBlockTag = {'S', 'T', 'A', 'R'};
inline constexpr std::array<std::uint8_t, 3> kBlockMarker = {'Q', 'V', 'Z'};
inline constexpr std::int32_t kMarkerOffset = 8;

// The 11 header bytes of a block whose payload is payloadLength bytes long.
std::array<std::uint8_t, kBlockHeaderSize> blockHeader(std::int32_t payloadLength);

// Writes header and payload at fileOffset; returns the block's length.
std::int32_t writeTaggedBlock(RomImage& rom, std::int32_t fileOffset,
                              std::span<const std::uint8_t> payload);

// The 16-bit CPU address of payload byte `offset` of the block at `block`.
// Only the low 16 bits count: nothing carries into the bank.
inline std::int32_t payloadAddress(const RomLocation& block, std::int32_t offset) {
    return (block.address + kBlockHeaderSize + offset) & 0xFFFF;
}

// A 16-bit address of code built for $8000, moved with the code into the
// payload of the block at `block`.
inline std::int32_t movedAddress(std::int32_t word, const RomLocation& block) {
    return (word - kBankAddress + payloadAddress(block, 0)) & 0xFFFF;
}

// A long jump (kJsl or kJml, rom/opcodes.h) to payload byte `offset` of the block at
// `block`: opcode, address low and high, bank.
std::array<std::uint8_t, 4> longJumpInto(std::uint8_t opcode, const RomLocation& block,
                                         std::int32_t offset);

// What a tag at a given position claims, in bytes from the tag on.
struct ClaimedRange {
    std::int32_t length = 0;
    bool ours = false; // written by this program, with its marker
};

// The longest claim a tag can make: 8 tag bytes and 0xFFFF + 1 guarded bytes.
inline constexpr std::int32_t kLongestClaim = 8 + 0xFFFF + 1;

// Recognises a tag at bytes[pos]: one of ours (tag, size S >= 3, complement
// 0x10000 - S, marker), or the protection tag other ROM tools write
// ("STAR", s, ~s), which guards the s + 1 bytes behind its 8 bytes.
std::optional<ClaimedRange> claimAt(std::span<const std::uint8_t> bytes, std::size_t pos);
