#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers shared by every program of the project.

// Every number shown to the user: lowercase hexadecimal, no prefix, no
// leading zeros. Negative values show as their 32-bit two's complement
// (all of the inserter's numbers are 32-bit).
std::string hex(std::int64_t value);

// Upper-case hexadecimal, zero-padded to at least `digits` (the form
// assembly sources, listings and the assembler's messages use: "$10906F",
// "$7F"); a value that needs more digits shows them all.
std::string hexUpper(std::uint64_t value, int digits);

// ASCII upper case; other bytes are kept as they are. File names of the
// assembler's world ("TMPASM.ERR") and mnemonics are matched this way.
std::string toUpperAscii(std::string_view text);
char toUpperAscii(char c);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
