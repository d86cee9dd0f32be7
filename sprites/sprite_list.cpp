#include "app/error.h"
#include "app/inserter.h"
#include "app/messages.h"
#include "platform/path.h"
#include "sprites/sprite_entry.h"
#include "sprites/token_reader.h"

#include <fstream>

namespace {

// The custom sprite number decides where its files lie.
std::string folderFor(std::int32_t number) {
    if (number < 0xC0)
        return ".\\sprites\\";
    if (number < 0xD0)
        return ".\\shooters\\";
    return ".\\generators\\";
}

} // namespace

std::int32_t SpriteEntry::nextNumber() {
    const auto value = readHexNumber(config);
    if (!value)
        throw Error{configPath + msg::cfgInvalid};
    return *value;
}

std::string SpriteEntry::nextWord() {
    auto value = readWord(config);
    if (!value)
        throw Error{configPath + msg::cfgInvalid};
    return std::move(*value);
}

void Inserter::insertSprites() {
    for (;;) {
        const auto number = readHexNumber(spriteList);
        if (!number) {
            if (spriteList.eof())
                return;
            throw Error{msg::listInvalid};
        }
        if (*number >= 0xE0)
            throw Error{msg::numberTooLarge};
        // A negative number would index before the table.
        if (*number < 0)
            throw Error{msg::numberNegative};
        const std::string folder = folderFor(*number);
        console.line(msg::insertingSprite(*number));

        const auto name = readWord(spriteList);
        if (!name)
            throw Error{msg::listInvalid};
        const std::string configPath = folder + *name;
        std::ifstream config(platform::nativePath(configPath));
        if (!config.is_open())
            throw Error{msg::cfgOpenFailed + configPath};
        console.line(configPath);

        SpriteEntry sprite{*number, folder, configPath,
                           config,  {},     entryOffset(spriteTableOffset, *number)};
        // All eight are read before the type is looked at.
        for (std::size_t k = 0; k < 8; ++k)
            sprite.entry[k] = sprite.nextByte();
        switch (sprite.entry[0]) {
        case 0x00:
            writeAt(sprite.entryOffset, std::span(sprite.entry).first(8));
            break;
        case 0x01:
        case 0x03:
            insertAssembledSprite(*this, sprite);
            break;
        case 0xFF:
            replaceGameSprite(*this, sprite);
            break;
        default:
            throw Error{msg::invalidType + configPath};
        }
    }
}
