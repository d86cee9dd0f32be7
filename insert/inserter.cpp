#include "insert/inserter.h"

#include "core/messages.h"
#include "core/text.h"
#include "rom/tagged_block.h"

void Inserter::writeTaggedBlock(std::int32_t fileOffset, std::span<const std::uint8_t> payload) {
    console.line(text(Text::Wrote, {hex(::writeTaggedBlock(rom, fileOffset, payload))}));
}
