#include "rom/block_scan.h"

#include "rom/rom_location.h"
#include "rom/tagged_block.h"

#include <algorithm>
#include <string_view>

std::vector<FoundBlock> findOurBlocks(std::span<const std::uint8_t> bytes, std::size_t areaStart) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string_view tag(reinterpret_cast<const char*>(kBlockTag.data()), kBlockTag.size());
    std::vector<FoundBlock> blocks;
    std::size_t guardedEnd = 0; // how far other tools' tags seen so far guard
    std::size_t ourEnd = 0;     // the end of the last block of ours found
    for (std::size_t pos = text.find(tag); pos != std::string_view::npos;
         pos = text.find(tag, pos + 1)) {
        if (pos < ourEnd)
            continue;
        const auto claim = claimAt(bytes, pos);
        if (!claim)
            continue;
        const std::size_t end = pos + static_cast<std::size_t>(claim->length);
        if (!claim->ours) {
            guardedEnd = std::max(guardedEnd, end);
            continue;
        }
        if (pos < areaStart || pos < guardedEnd)
            continue;
        const std::size_t bankEnd = pos + kBankSize - (pos - areaStart) % kBankSize;
        if (end > bankEnd)
            continue;
        blocks.push_back({static_cast<std::int32_t>(pos - areaStart), claim->length});
        ourEnd = end;
    }
    return blocks;
}
