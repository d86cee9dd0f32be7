#include "formats/sprite_list.h"

#include "core/error.h"
#include "core/messages.h"
#include "formats/token_reader.h"

#include <istream>

std::optional<std::int32_t> readSpriteNumber(std::istream& list) {
    // The list ends where only white space is left; anything else must be a
    // number, at the very end of the file too ("+", "0x", a number too large).
    list >> std::ws;
    if (list.eof())
        return std::nullopt;
    const auto number = readHexNumber(list);
    if (!number)
        throw Error{text(Text::ListInvalid)};
    if (*number >= kFirstUndefinedSprite)
        throw Error{text(Text::NumberTooLarge)};
    // A negative number would index before the table.
    if (*number < 0)
        throw Error{text(Text::NumberNegative)};
    return number;
}

std::string readConfigName(std::istream& list) {
    auto name = readWord(list);
    if (!name)
        throw Error{text(Text::ListInvalid)};
    return std::move(*name);
}

SpriteKind spriteKindOf(std::int32_t number) {
    if (number < 0xC0)
        return SpriteKind::Sprite;
    if (number < 0xD0)
        return SpriteKind::Shooter;
    return SpriteKind::Generator;
}

std::string folderFor(std::int32_t number) {
    // In SpriteKind's order.
    constexpr const char* kFolders[] = {".\\sprites\\", ".\\shooters\\", ".\\generators\\"};
    return kFolders[static_cast<std::size_t>(spriteKindOf(number))];
}
