#include "rom/tagged_block.h"

#include "rom/rom_image.h"

#include <algorithm>
#include <vector>

std::array<std::uint8_t, kBlockHeaderSize> blockHeader(std::int32_t payloadLength) {
    const std::int32_t size = payloadLength + 3;
    const std::int32_t complement = (0x10000 - size) & 0xFFFF;
    return {kBlockTag[0],
            kBlockTag[1],
            kBlockTag[2],
            kBlockTag[3],
            static_cast<std::uint8_t>(size & 0xFF),
            static_cast<std::uint8_t>((size >> 8) & 0xFF),
            static_cast<std::uint8_t>(complement & 0xFF),
            static_cast<std::uint8_t>((complement >> 8) & 0xFF),
            kBlockMarker[0],
            kBlockMarker[1],
            kBlockMarker[2]};
}

std::array<std::uint8_t, 4> longJumpInto(std::uint8_t opcode, const RomLocation& block,
                                         std::int32_t offset) {
    const std::int32_t target = payloadAddress(block, offset);
    return {opcode, static_cast<std::uint8_t>(target & 0xFF),
            static_cast<std::uint8_t>(target >> 8), static_cast<std::uint8_t>(block.bank & 0xFF)};
}

std::optional<ClaimedRange> claimAt(std::span<const std::uint8_t> bytes, std::size_t pos) {
    if (pos + 8 > bytes.size())
        return std::nullopt;
    if (!std::equal(kBlockTag.begin(), kBlockTag.end(), bytes.begin() + pos))
        return std::nullopt;
    const int size = bytes[pos + 4] | bytes[pos + 5] << 8;
    const int check = bytes[pos + 6] | bytes[pos + 7] << 8;
    const bool hasMarker =
        pos + kBlockHeaderSize <= bytes.size() &&
        std::equal(kBlockMarker.begin(), kBlockMarker.end(), bytes.begin() + pos + kMarkerOffset);
    if (hasMarker && size >= 3 && check == ((0x10000 - size) & 0xFFFF))
        return ClaimedRange{size + 8, true};
    if ((size ^ check) == 0xFFFF)
        return ClaimedRange{8 + size + 1, false};
    return std::nullopt;
}

std::int32_t writeTaggedBlock(RomImage& rom, std::int32_t fileOffset,
                              std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> block;
    block.reserve(payload.size() + kBlockHeaderSize);
    const auto header = blockHeader(static_cast<std::int32_t>(payload.size()));
    block.insert(block.end(), header.begin(), header.end());
    block.insert(block.end(), payload.begin(), payload.end());
    rom.writeAt(fileOffset, block);
    return static_cast<std::int32_t>(block.size());
}
