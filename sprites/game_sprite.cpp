#include "app/error.h"
#include "app/inserter.h"
#include "app/messages.h"
#include "platform/path.h"
#include "rom/tagged_block.h"
#include "sprites/sprite_entry.h"

#include <array>
#include <fstream>
#include <vector>

namespace {

// The game keeps six property bytes per sprite in six tables of 0xC9 bytes
// each, one after the other, and two tables of 16-bit values.
constexpr std::int32_t kGameSpriteCount = 0xC9;
constexpr std::array<std::int32_t, 6> kPropertyTables = {0x3F46C, 0x3F535, 0x3F5FE,
                                                         0x3F6C7, 0x3F790, 0x3F859};
constexpr std::int32_t kFirstWordTable = 0x87CC;  // $01:85CC
constexpr std::int32_t kSecondWordTable = 0x837D; // $01:817D
// The game's two calls that lead into a replacement file; every run's
// clean-up puts the original instructions back.
constexpr std::int32_t kFirstHookSite = 0xC6CB;  // $01:C4CB
constexpr std::int32_t kSecondHookSite = 0xC8D6; // $01:C6D6

// A 4-byte long jump to offset x of the block at location.
void writeHook(Inserter& inserter, SpriteEntry& sprite, std::int32_t site,
               const RomLocation& location, const std::string& path, std::int32_t fileLength) {
    const std::int32_t opcode = sprite.nextNumber();
    const std::int32_t x = sprite.nextNumber();
    // Outside the file the jump would land in whatever follows the block.
    if (x < 0 || x >= fileLength)
        throw Error{msg::outsideReplacement(sprite.configPath, "hook offset", x, path, fileLength)};
    inserter.writeAt(site, longJumpInto(static_cast<std::uint8_t>(opcode & 0xFF), location, x));
}

} // namespace

void replaceGameSprite(Inserter& inserter, SpriteEntry& sprite) {
    const std::int32_t b = sprite.entry[1];
    // A larger number would write into the next property table.
    if (b >= kGameSpriteCount)
        throw Error{msg::gameSpriteOutOfRange(sprite.configPath, b)};
    inserter.console.line(msg::poison + hex(b));
    for (std::size_t t = 0; t < kPropertyTables.size(); ++t)
        inserter.writeAt(kPropertyTables[t] + b, std::span(sprite.entry).subspan(2 + t, 1));

    for (std::size_t k = 8; k < 12; ++k)
        sprite.entry[k] = sprite.nextByte();
    inserter.writeAt(kFirstWordTable + 2 * b, std::span(sprite.entry).subspan(8, 2));
    inserter.writeAt(kSecondWordTable + 2 * b, std::span(sprite.entry).subspan(10, 2));

    const std::string path = sprite.folder + sprite.nextWord();
    std::ifstream file(platform::nativePath(path), std::ios::binary);
    if (!file.is_open())
        throw Error{msg::openFailed + path};
    file.seekg(0, std::ios::end);
    const std::int64_t length = file.tellg();
    const RomLocation location = inserter.findFreeSpace(length);
    printLocation(inserter.console.out, location);
    inserter.console.line();
    file.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    if (!file)
        throw Error{msg::openFailed + path};

    const std::int32_t patches = sprite.nextNumber();
    for (std::int32_t i = 0; i < patches; ++i) {
        const std::int32_t at = sprite.nextNumber();
        if (at < 0 || at >= std::ssize(bytes))
            throw Error{
                msg::outsideReplacement(sprite.configPath, "patch offset", at, path, length)};
        bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(b);
    }
    inserter.writeTaggedBlock(location.fileOffset, bytes);
    const auto fileLength = static_cast<std::int32_t>(length);
    writeHook(inserter, sprite, kFirstHookSite, location, path, fileLength);
    writeHook(inserter, sprite, kSecondHookSite, location, path, fileLength);
}
