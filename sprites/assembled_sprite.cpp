#include "app/error.h"
#include "app/inserter.h"
#include "app/messages.h"
#include "rom/tagged_block.h"
#include "sprites/assembler_run.h"
#include "sprites/sprite_entry.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 4> kInitMarker = {'I', 'N', 'I', 'T'};
constexpr std::array<std::uint8_t, 4> kMainMarker = {'M', 'A', 'I', 'N'};

// Offset of the routine behind the first occurrence of a marker, or -1.
std::int32_t routineOffset(std::span<const std::uint8_t> code,
                           const std::array<std::uint8_t, 4>& marker) {
    const auto found = std::search(code.begin(), code.end(), marker.begin(), marker.end());
    if (found == code.end())
        return -1;
    return static_cast<std::int32_t>(found - code.begin()) + 4;
}

} // namespace

// Adds the CPU address of code offset `offset` (the payload starts 11 bytes
// into the block) to the 16-bit value preset at entry[at].
void addPointer(SpriteTableEntry& entry, std::size_t at, const RomLocation& location,
                std::int32_t offset) {
    const std::int32_t value = entry[at] | entry[at + 1] << 8;
    const std::int32_t sum = (value + location.address + offset - 0x7FF5) & 0xFFFF;
    entry[at] = static_cast<std::uint8_t>(sum & 0xFF);
    entry[at + 1] = static_cast<std::uint8_t>(sum >> 8);
}

void insertAssembledSprite(Inserter& inserter, SpriteEntry& sprite) {
    sprite.entry[kExtraBytes] = sprite.nextByte();
    sprite.entry[kExtraBytes + 1] = sprite.nextByte();
    const std::string sourcePath = sprite.folder + sprite.nextWord();

    const auto source = readSpriteSource(sourcePath);
    const std::int32_t size = assembleFirstPass(inserter.console, source);
    const RomLocation location = inserter.findFreeSpace(size);
    printLocation(inserter.console.out, location);
    inserter.console.line();
    const auto code = assembleSecondPass(inserter.console, source, location.bank,
                                         payloadAddress(location, 0), size);
    checkAssemblerErrors(inserter.console, sourcePath);

    const std::int32_t init = routineOffset(code, kInitMarker);
    if (init < 0)
        throw Error{msg::markerMissing("INIT", sourcePath)};
    const std::int32_t main = routineOffset(code, kMainMarker);
    if (main < 0)
        throw Error{msg::markerMissing("MAIN", sourcePath)};
    inserter.console.line(msg::routineOffset("init", init));
    inserter.console.line(msg::routineOffset("main", main));

    const auto bank = static_cast<std::uint8_t>(location.bank & 0xFF);
    sprite.entry[kInitPointer + 1] = 0x80;
    sprite.entry[kInitPointer + 2] = bank;
    addPointer(sprite.entry, kInitPointer, location, init);
    sprite.entry[kMainPointer + 1] = 0x80;
    sprite.entry[kMainPointer + 2] = bank;
    addPointer(sprite.entry, kMainPointer, location, main);

    inserter.writeAt(sprite.entryOffset, sprite.entry);
    inserter.writeTaggedBlock(location.fileOffset, code);
}
