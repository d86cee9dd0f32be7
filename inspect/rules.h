#pragma once

// What the inspector takes from the inserter, in one place: the image's
// geometry, the tag rule, the free-space rule, the game's fixed places and
// the sprite table's layout. The inspector reads an image by these rules; it
// states none of them itself, so it cannot drift from what vesmark writes.

#include "core/text.h"
#include "formats/sprite_list.h"
#include "rom/opcodes.h"
#include "rom/rom_location.h"
#include "rom/sprite_table.h"
#include "rom/tagged_block.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace inspect::rules {

// Geometry
using ::kBankAddress;
using ::kBankSize;
using ::kCopierHeaderSize;
using ::kFirstExpandedBank;
using ::kFirstWorkRamBank;
using ::kMaxBankCount;

// 0 or 512: how many bytes of copier header the image has.
std::int32_t headerSizeOf(std::span<const std::uint8_t> file);
// Whole banks behind the header; a trailing partial bank does not count.
std::int32_t bankCount(std::int64_t fileSize, std::int32_t headerSize);
// The place of a file offset at or after the header.
RomLocation locationAt(std::int32_t headerSize, std::int64_t fileOffset);
// The file offset the CPU sees at bank:address, header included.
std::int64_t fileOffsetOf(std::int32_t headerSize, std::int32_t bank, std::int32_t address);

// Text: numbers as vesmark prints them, and its location line.
using ::hex;
using ::locationText;

// Tags in the expanded area: every place where one of our blocks or another
// tool's protection tag begins, with the bytes it claims from the tag on.
using ::kBlockHeaderSize;
struct Claim {
    std::int64_t start = 0; // from the first byte of the area
    std::int32_t length = 0;
    bool ours = false;
};
std::vector<Claim> claimsIn(std::span<const std::uint8_t> area);
// Free bytes of the area's bank `index` (0 is bank 16): zero bytes that no
// tag claims, tags in the game's last bank included. `file` is the image
// with this header, up to the area's end.
std::vector<bool> freeBytes(std::span<const std::uint8_t> file, std::int32_t headerSize,
                            std::int32_t index);

// The game: the eleven sites that jump into the main code, in the order
// main.off gives their targets, and the two sites a replaced game sprite
// hooks, with the game's own bytes there; file offsets in an image with
// this header.
struct HookSite {
    std::int32_t fileOffset = 0;
    std::int32_t length = 0;
    std::uint8_t opcode = 0;
};
std::vector<HookSite> mainCodeHookSites(std::int32_t headerSize);
struct GameSpriteSite {
    std::int32_t fileOffset = 0;
    std::array<std::uint8_t, 4> gameBytes{};
};
std::vector<GameSpriteSite> gameSpriteSites(std::int32_t headerSize);
using ::kJml;
using ::kJsl;
using ::kNop;

// The sprite table at the end of the main-code block.
using ::kEntrySize;
using ::kExtraBytes;
using ::kInitPointer;
using ::kMainPointer;
using ::kSpriteCount;
inline constexpr std::int32_t kTableSize = kSpriteTableSize;
// The first number the sprite list refuses: entries from here on always
// keep their defaults.
using ::kFirstUndefinedSprite;
SpriteTableEntry defaultEntry();
// The folder a custom sprite number reads its files from, as a kind:
// "sprite", "shooter" or "generator"; "undefined" from E0 on.
std::string_view folderKind(std::int32_t number);

} // namespace inspect::rules
