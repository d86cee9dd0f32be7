#include "core/error.h"
#include "core/messages.h"
#include "core/text.h"
#include "game/places.h"
#include "insert/inserter.h"
#include "insert/sprite_entry.h"
#include "platform/path.h"
#include "rom/tagged_block.h"

#include <fstream>
#include <vector>

namespace {

// A 4-byte long jump to offset x of the block at location.
void writeHook(Inserter& inserter, SpriteEntry& sprite, CpuAddress site,
               const RomLocation& location, const std::string& path, std::int32_t fileLength) {
    const std::int32_t opcode = sprite.config.nextNumber();
    const std::int32_t x = sprite.config.nextNumber();
    // Outside the file the jump would land in whatever follows the block.
    if (x < 0 || x >= fileLength)
        throw Error{text(Text::OutsideReplacement,
                         {sprite.config.path(), "hook offset", hex(x), path, hex(fileLength)})};
    inserter.writeAt(inserter.fileOffsetOf(site),
                     longJumpInto(static_cast<std::uint8_t>(opcode & 0xFF), location, x));
}

} // namespace

void replaceGameSprite(Inserter& inserter, SpriteEntry& sprite) {
    const std::int32_t b = sprite.entry[1];
    // A larger number would write into the next property table.
    if (b >= game::kGameSpriteCount)
        throw Error{text(Text::GameSpriteOutOfRange, {sprite.config.path(), hex(b)})};
    inserter.console.line(text(Text::Poison, {hex(b)}));
    const std::int32_t properties = inserter.fileOffsetOf(game::kPropertyTables);
    for (std::int32_t t = 0; t < game::kPropertyTableCount; ++t)
        inserter.writeAt(properties + t * game::kGameSpriteCount + b,
                         std::span(sprite.entry).subspan(2 + static_cast<std::size_t>(t), 1));

    for (std::size_t k = 8; k < 12; ++k)
        sprite.entry[k] = sprite.config.nextByte();
    inserter.writeAt(inserter.fileOffsetOf(game::kFirstWordTable) + 2 * b,
                     std::span(sprite.entry).subspan(8, 2));
    inserter.writeAt(inserter.fileOffsetOf(game::kSecondWordTable) + 2 * b,
                     std::span(sprite.entry).subspan(10, 2));

    const std::string path = sprite.folder + sprite.config.nextWord();
    std::ifstream file(platform::nativePath(path), std::ios::binary);
    if (!file.is_open())
        throw Error{text(Text::OpenFailed, {path})};
    file.seekg(0, std::ios::end);
    const std::int64_t length = file.tellg();
    const RomLocation location = inserter.findFreeSpace(length);
    inserter.console.line(locationText(location));
    file.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    if (!file)
        throw Error{text(Text::OpenFailed, {path})};

    const std::int32_t patches = sprite.config.nextNumber();
    for (std::int32_t i = 0; i < patches; ++i) {
        const std::int32_t at = sprite.config.nextNumber();
        if (at < 0 || at >= std::ssize(bytes))
            throw Error{text(Text::OutsideReplacement,
                             {sprite.config.path(), "patch offset", hex(at), path, hex(length)})};
        bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(b);
    }
    inserter.writeTaggedBlock(location.fileOffset, bytes);
    const auto fileLength = static_cast<std::int32_t>(length);
    for (const auto& hook : game::kGameSpriteHooks)
        writeHook(inserter, sprite, hook.at, location, path, fileLength);
}
