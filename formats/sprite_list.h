#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// The sprite list: pairs of a custom sprite number (hexadecimal, 00-DF) and
// the name of its configuration file, separated by any white space.

// The first custom sprite number the list refuses: entries from here on
// keep the sprite table's defaults.
inline constexpr std::int32_t kFirstUndefinedSprite = 0xE0;

// The next entry's number; nullopt when only white space is left. Throws for
// a token that is no number and for numbers outside 00-DF.
std::optional<std::int32_t> readSpriteNumber(std::istream& list);
// The configuration file name that follows a number.
std::string readConfigName(std::istream& list);

// What a custom sprite number stands for: a sprite (00-BF), a shooter
// (C0-CF) or a generator (D0-DF).
enum class SpriteKind : std::uint8_t { Sprite, Shooter, Generator };
SpriteKind spriteKindOf(std::int32_t number);

// The folder of a custom sprite's files, by its kind: ".\sprites\",
// ".\shooters\" or ".\generators\".
std::string folderFor(std::int32_t number);
