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

// The folder of a custom sprite's files: ".\sprites\" for 00-BF,
// ".\shooters\" for C0-CF, ".\generators\" for D0-DF.
std::string folderFor(std::int32_t number);
