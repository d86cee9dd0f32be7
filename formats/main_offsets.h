#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

// .\main.off: hexadecimal numbers, first the main code's offset of each hook
// target, then the offset of every 16-bit word that holds an address of the
// code.
struct MainOffsets {
    std::vector<std::int32_t> hooks;
    std::vector<std::int32_t> relocations;
};

// Reads the file whole and checks every offset against main code of mainSize
// bytes, so that a bad file fails before anything is written. Text behind the
// last number is ignored; text with numbers behind it is refused.
MainOffsets readMainOffsets(std::istream& in, std::size_t hookCount, std::int32_t mainSize);
