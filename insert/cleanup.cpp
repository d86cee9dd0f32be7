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
    for (std::int32_t bank = kFirstExpandedBank; bank < rom.bankCount(); ++bank) {
        for (const FoundBlock& block : findOurBlocks(rom.bank(bank))) {
            const std::int32_t fileOffset = rom.layout().bankStart(bank) + block.offset;
            writeAt(fileOffset, std::span(zeros).first(static_cast<std::size_t>(block.length)));
            console.line(text(Text::Deleted, {hex(block.length), hex(fileOffset)}));
        }
    }
}
