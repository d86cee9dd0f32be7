#pragma once

// Shared pieces of the ROM tests: fixture images with chosen bank contents,
// the expected main-code block, and the console texts around a run.

#include "e2e.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

inline constexpr std::size_t kBankBytes = 0x8000;
inline constexpr std::size_t kAreaStart = 512 + 16 * kBankBytes; // bank 16, $10:8000

inline constexpr std::size_t bankOffset(int bank) {
    return 512 + static_cast<std::size_t>(bank) * kBankBytes;
}

inline Bytes repeat(std::size_t count, std::uint8_t value) {
    return Bytes(count, value);
}

// Non-zero bytes that never spell a tag or a marker (all above 0x7F).
inline Bytes data(std::size_t count, unsigned seed = 1) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(0x80 + (i * 37 + seed * 11) % 0x7F);
    return bytes;
}

inline Bytes join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline void put(Bytes& rom, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
}

// Bytes put at an offset inside a bank of a fixture image.
struct Fill {
    int bank;
    std::size_t offset;
    Bytes bytes;
};

// makeRom with the fills put in, in order.
template <typename Fills> Bytes romWith(int banks, int extraBytes, const Fills& fills) {
    Bytes rom = makeRom(banks, extraBytes);
    for (const Fill& fill : fills)
        put(rom, bankOffset(fill.bank) + fill.offset, fill.bytes);
    return rom;
}

// A block header with a chosen size and complement, for damaged blocks;
// without the marker it is just the 8-byte tag.
inline Bytes rawHeader(int size, int complement, bool marker = true) {
    Bytes bytes = {'S',
                   'T',
                   'A',
                   'R',
                   static_cast<std::uint8_t>(size & 0xFF),
                   static_cast<std::uint8_t>(size >> 8),
                   static_cast<std::uint8_t>(complement & 0xFF),
                   static_cast<std::uint8_t>(complement >> 8),
                   'Q',
                   'V',
                   'Z'};
    if (!marker)
        bytes.resize(8);
    return bytes;
}

// The tag other ROM tools put in front of data they protect: "STAR", s and
// its bitwise complement; it guards the s + 1 bytes that follow it.
inline Bytes protectionTag(int s) {
    return rawHeader(s, s ^ 0xFFFF, false);
}

// The main-code block: main.bin followed by 256 default sprite table entries.
inline Bytes mainBlock(const Bytes& mainBin) {
    static constexpr std::uint8_t kDefaultEntry[16] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0x21, 0x80, 0x01, 0x21,
                                                       0x80, 0x01, 0xFF, 0xFF};
    Bytes payload = mainBin;
    for (int entry = 0; entry < 256; ++entry)
        payload.insert(payload.end(), std::begin(kDefaultEntry), std::end(kDefaultEntry));
    return taggedBlock(payload);
}

// The whole block for a main.bin of m bytes is m + 4096 + 11 bytes long.
inline constexpr std::size_t mainCodeSizeFor(std::size_t blockLength) {
    return blockLength - 4096 - 11;
}

// Every run puts the game's own instructions back at the two sites a
// replaced game sprite hooks.
inline Bytes withRestoredSites(Bytes rom) {
    put(rom, 0xC6CB, {0xC9, 0x21, 0xD0, 0x69});
    put(rom, 0xC8D6, {0xAA, 0xBD, 0x09, 0xC6});
    return rom;
}

inline Bytes expandedArea(const Bytes& rom, std::size_t header = 512) {
    const std::size_t start = header + 16 * kBankBytes;
    if (rom.size() < start)
        return {};
    return Bytes(rom.begin() + static_cast<std::ptrdiff_t>(start), rom.end());
}

// The expanded area of rom with `block` put at its start.
inline Bytes expandedArea(const Bytes& rom, std::size_t header, const Bytes& block) {
    Bytes area = expandedArea(rom, header);
    std::copy(block.begin(), block.end(), area.begin());
    return area;
}

inline std::string hexText(std::size_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

// "PC: 0x80200  (SNES: 10:8000)" for a file offset in the expanded area.
inline std::string locationText(std::size_t fileOffset, std::size_t header = 512) {
    const std::size_t inBanks = fileOffset - header;
    return "PC: 0x" + hexText(fileOffset) + "  (SNES: " + hexText(inBanks / kBankBytes) + ":" +
           hexText(0x8000 + inBanks % kBankBytes) + ")";
}

inline const std::string kCleanupLine = "cleaning up data from previous runs:\n";

inline std::string deletedLine(std::size_t length, std::size_t fileOffset) {
    return "deleted " + hexText(length) + " bytes from PC 0x" + hexText(fileOffset) + "\n";
}

// The main-code phase's lines for a main.bin of m bytes placed at fileOffset.
inline std::string mainCodeLines(std::size_t fileOffset, std::size_t m, std::size_t header = 512) {
    return "\ninserting main code and table:\n" + locationText(fileOffset, header) +
           "\nsprite table start PC 0x" + hexText(fileOffset + 11 + m) + "\nreloc offsets:\n" +
           "wrote " + hexText(m + 4096 + 11) + " bytes\n";
}

inline const std::string kSuccessLines = "\nSprites inserted successfully\n\n";

inline std::string errorFrame(const std::string& message) {
    return "\n************ERROR************\n" + message + "\n*****************************\n\n";
}

// main.bin of m bytes with eleven hook offsets at its start and no relocations.
inline Bytes writeMainCode(const Workdir& dir, std::size_t m) {
    const Bytes mainBin = data(m, 7);
    dir.write("main.bin", mainBin);
    dir.write("main.off", "0 0 0 0 0 0 0 0 0 0 0\n");
    return mainBin;
}

// Replacement files of game sprites are placed as blocks too, so a sprite
// list of them places several blocks in one run. Writes the list and, for
// each file, a configuration that replaces game sprite 0 with it.
struct Replacement {
    std::string name;
    Bytes bytes;
};
inline void writeReplacements(const Workdir& dir, const std::vector<Replacement>& files) {
    std::string list;
    for (std::size_t number = 0; number < files.size(); ++number) {
        const Replacement& file = files[number];
        dir.write("sprites/" + file.name + ".bin", file.bytes);
        dir.write("sprites/" + file.name + ".cfg",
                  "FF 0 1 1 1 1 1 1  0 0 0 0  " + file.name + ".bin 0  22 0  22 0\n");
        list += hexText(number) + " " + file.name + ".cfg\n";
    }
    dir.write("list.txt", list);
}

// What the sprite phase prints for entry `number` of such a list.
inline std::string replacementLines(std::size_t number, const Replacement& file, std::size_t at) {
    return "\ninserting sprite: " + hexText(number) + "\n.\\sprites\\" + file.name +
           ".cfg\npoison mushroom to replace sprite 0\n" + locationText(at) + "\nwrote " +
           hexText(file.bytes.size() + 11) + " bytes\n";
}

// Names each case of a parameterised test after its `name` field.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

} // namespace e2e
