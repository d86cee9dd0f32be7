#pragma once

#include "formats/config_file.h"
#include "rom/sprite_table.h"

#include <cstdint>
#include <string>

class Inserter;

// One entry of the sprite list while it is being inserted.
struct SpriteEntry {
    std::int32_t number = 0;
    std::string folder;  // ".\sprites\", ".\shooters\" or ".\generators\"
    ConfigReader config; // positioned after the eighth number
    SpriteTableEntry entry{};
    std::int32_t entryOffset = 0; // file offset of the sprite's table entry
};

// Types 1 and 3: assemble the source, place it, fill the table entry.
void insertAssembledSprite(Inserter& inserter, SpriteEntry& sprite);
// Type FF: change one of the game's own sprites.
void replaceGameSprite(Inserter& inserter, SpriteEntry& sprite);
