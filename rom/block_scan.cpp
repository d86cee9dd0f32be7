#include "rom/block_scan.h"

#include "rom/tagged_block.h"

#include <string_view>

std::vector<FoundBlock> findOurBlocks(std::span<const std::uint8_t> bank) {
    const std::string_view text(reinterpret_cast<const char*>(bank.data()), bank.size());
    const std::string_view marker(reinterpret_cast<const char*>(kBlockMarker.data()),
                                  kBlockMarker.size());
    std::vector<FoundBlock> blocks;
    std::size_t from = 0;
    std::size_t lastEnd = 0; // a tag inside a block found earlier is no tag
    for (;;) {
        const std::size_t i = text.find(marker, from);
        if (i == std::string_view::npos)
            return blocks;
        from = i + 1;
        if (i < kMarkerOffset + lastEnd)
            continue;
        const std::size_t tag = i - kMarkerOffset;
        const auto claim = claimAt(bank, tag);
        if (!claim || !claim->ours || tag + claim->length > bank.size())
            continue;
        blocks.push_back({static_cast<std::int32_t>(tag), claim->length});
        lastEnd = from = tag + static_cast<std::size_t>(claim->length);
    }
}
