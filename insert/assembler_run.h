#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct Console;

// The exchange with the outside assembler: the source goes behind an org line
// into tmpasm.asm, "trasm.exe tmpasm.asm -f > temp.log" runs in the working
// folder, the code comes back in tmpasm.bin, problems in TMPASM.ERR.

// "org $BBAAAA" and CR LF, upper-case digits.
std::string orgLine(std::int32_t bank, std::int32_t address);

std::vector<std::uint8_t> readSpriteSource(const std::string& sourcePath);
// Both passes tell trasm.exe, through the environment of its command, which
// file the source is, so that its messages name the user's file and lines and
// its included files are found beside it; only the second pass, whose
// problems the user is asked about, shows them on the console. Another
// assembler in its place ignores this.

// Assembles at $00:8000 to learn the size of the code.
std::int32_t assembleFirstPass(const Console& console, std::span<const std::uint8_t> source,
                               const std::string& sourcePath);
// Assembles at the real place; the code must be as long as in the first pass.
std::vector<std::uint8_t> assembleSecondPass(const Console& console,
                                             std::span<const std::uint8_t> source,
                                             const std::string& sourcePath, std::int32_t bank,
                                             std::int32_t address, std::int32_t firstPassSize);
// Asks the user about every problem the assembler reported; throws unless
// each answer is "no" (go on regardless).
void checkAssemblerErrors(const Console& console, const std::string& sourcePath);
