#include "core/messages.h"
#include "core/text.h"
#include "game/places.h"
#include "insert/inserter.h"
#include "rom/block_scan.h"

#include <vector>

void Inserter::cleanPreviousRuns() {
    console.line(text(Text::Cleaning));
    rom.requireSupportedSize();
    for (const auto& hook : game::kGameSpriteHooks)
        writeAt(fileOffsetOf(hook.at), hook.original);

    const std::vector<std::uint8_t> zeros(kBankSize, 0);
    const std::int32_t areaStart = rom.layout().bankStart(kFirstExpandedBank);
    for (const FoundBlock& block : findOurBlocks(rom.areaWithLeadIn(), rom.leadInLength())) {
        const std::int32_t fileOffset = areaStart + block.offset;
        writeAt(fileOffset, std::span(zeros).first(static_cast<std::size_t>(block.length)));
        console.line(text(Text::Deleted, {hex(block.length), hex(fileOffset)}));
    }
}
