#pragma once

#include "maincode/sprite_table.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class Inserter;

// One entry of the sprite list while it is being inserted.
struct SpriteEntry {
    std::int32_t number = 0;
    std::string folder;     // ".\sprites\", ".\shooters\" or ".\generators\"
    std::string configPath; // folder + configuration file name, as shown
    std::istream& config;   // positioned after the eighth number
    SpriteTableEntry entry{};
    std::int32_t entryOffset = 0; // file offset of the sprite's table entry

    // The next hexadecimal number or word of the configuration file; a
    // missing or unreadable one fails with "<path> contains invalid data".
    std::int32_t nextNumber();
    std::uint8_t nextByte() { return static_cast<std::uint8_t>(nextNumber() & 0xFF); }
    std::string nextWord();
};

// Types 1 and 3: assemble the source, place it, fill the table entry.
void insertAssembledSprite(Inserter& inserter, SpriteEntry& sprite);
// Type FF: change one of the game's own sprites.
void replaceGameSprite(Inserter& inserter, SpriteEntry& sprite);
