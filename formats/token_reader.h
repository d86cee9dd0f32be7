#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

// The tokens of the sprite list, the configuration files and .\main.off:
// read exactly as formatted stream extraction reads them, so that every
// existing list and configuration file keeps its meaning. White space of any
// kind (CR included) separates tokens.

// A hexadecimal signed 32-bit number: optional sign, optional 0x prefix.
// nullopt when no number can be read (or it does not fit 32 bits).
std::optional<std::int32_t> readHexNumber(std::istream& in);

// One word: the characters up to the next white space.
std::optional<std::string> readWord(std::istream& in);
