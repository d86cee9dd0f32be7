#include "app/error.h"
#include "app/inserter.h"
#include "app/messages.h"
#include "maincode/sprite_table.h"
#include "platform/path.h"
#include "rom/tagged_block.h"
#include "sprites/token_reader.h"

#include <array>
#include <fstream>
#include <vector>

namespace {

// The sites in the game's code that jump into the main code, in the order
// .\main.off gives their targets. 5-byte sites end with a NOP.
struct HookSite {
    std::int32_t fileOffset;
    std::int32_t length;
    bool jml; // JML (5C) rather than JSL (22)
};
constexpr std::array<HookSite, 11> kHookSites{{
    {0x12B63, 5, false}, // $02:A963
    {0x08372, 5, false}, // $01:8172
    {0x087C3, 5, false}, // $01:85C3
    {0x3F985, 5, false}, // $07:F785
    {0x08351, 5, false}, // $01:8151
    {0x12B4B, 5, false}, // $02:A94B
    {0x12A66, 4, true},  // $02:A866
    {0x12DA0, 5, false}, // $02:ABA0
    {0x13595, 5, true},  // $02:B395
    {0x131FE, 5, false}, // $02:AFFE
    {0x089A7, 4, true},  // $01:87A7
}};

struct Patch {
    std::int32_t fileOffset;
    std::vector<std::uint8_t> bytes;
};

const std::array<Patch, 2>& fixedPatches() {
    static const std::array<Patch, 2> patches{{
        {0x084B3, {0xC2, 0x85}},                                                       // $01:82B3
        {0x0C289, {0xBF, 0x10, 0xAB, 0x7F, 0xEA, 0xEA, 0xEA, 0xEA, 0x9D, 0x7B, 0x18}}, // $01:C089
    }};
    return patches;
}

struct MainOffsets {
    std::array<std::int32_t, 11> hooks{};
    std::vector<std::int32_t> relocations;
};

// Reads .\main.off whole and checks every offset against the main code, so
// that a bad file fails before the first byte of the phase is written.
MainOffsets readMainOffsets(std::istream& in, std::int32_t mainSize) {
    std::vector<std::int32_t> numbers;
    while (const auto number = readHexNumber(in))
        numbers.push_back(*number);
    if (numbers.size() < kHookSites.size())
        throw Error{msg::mainOffTooShort(numbers.size())};

    MainOffsets offsets;
    for (std::size_t i = 0; i < kHookSites.size(); ++i) {
        if (numbers[i] < 0 || numbers[i] >= mainSize)
            throw Error{msg::mainOffHookOutside(numbers[i], mainSize)};
        offsets.hooks[i] = numbers[i];
    }
    offsets.relocations.assign(numbers.begin() + kHookSites.size(), numbers.end());
    for (const std::int32_t r : offsets.relocations) {
        if (r < 0 || r > mainSize - 2)
            throw Error{msg::mainOffRelocationOutside(r, mainSize)};
    }
    return offsets;
}

// The main code is built for $8000; a listed word moves with it.
void relocate(std::span<std::uint8_t> code, std::int32_t at, const RomLocation& block) {
    const std::int32_t word = code[at] | code[at + 1] << 8;
    const std::int32_t moved = (word - 0x8000 + payloadAddress(block, 0)) & 0xFFFF;
    code[at] = static_cast<std::uint8_t>(moved & 0xFF);
    code[at + 1] = static_cast<std::uint8_t>(moved >> 8);
}

// A long jump (JSL or JML) to main-code offset h, plus a NOP on 5-byte sites.
void writeHook(Inserter& inserter, const HookSite& site, std::int32_t h) {
    const auto jump = longJumpInto(site.jml ? 0x5C : 0x22, inserter.mainCodeLocation, h);
    std::vector<std::uint8_t> bytes(jump.begin(), jump.end());
    if (site.length == 5)
        bytes.push_back(0xEA);
    inserter.writeAt(site.fileOffset, bytes);
}

} // namespace

void Inserter::installMainCode() {
    console.line(msg::mainCodeHeader);
    std::ifstream mainBin(platform::nativePath(".\\main.bin"), std::ios::binary);
    if (!mainBin.is_open())
        throw Error{msg::mainBinOpenFailed};
    mainBin.seekg(0, std::ios::end);
    const std::int64_t mainSize = mainBin.tellg();

    mainCodeLocation = findFreeSpace(mainSize + kSpriteTableSize);
    const auto codeSize = static_cast<std::int32_t>(mainSize);
    printLocation(console.out, mainCodeLocation);
    console.line();
    spriteTableOffset = mainCodeLocation.fileOffset + kBlockHeaderSize + codeSize;
    console.line(msg::tableStart(spriteTableOffset));

    std::ifstream mainOff(platform::nativePath(".\\main.off"));
    if (!mainOff.is_open())
        throw Error{msg::mainOffOpenFailed};
    const MainOffsets offsets = readMainOffsets(mainOff, codeSize);

    std::vector<std::uint8_t> payload(static_cast<std::size_t>(codeSize + kSpriteTableSize), 0xFF);
    mainBin.seekg(0);
    mainBin.read(reinterpret_cast<char*>(payload.data()), codeSize);
    if (!mainBin)
        throw Error{msg::mainBinOpenFailed};
    writeDefaultTable(std::span(payload).subspan(static_cast<std::size_t>(codeSize)));

    for (std::size_t i = 0; i < kHookSites.size(); ++i)
        writeHook(*this, kHookSites[i], offsets.hooks[i]);
    for (const Patch& patch : fixedPatches())
        writeAt(patch.fileOffset, patch.bytes);

    std::string listed;
    for (const std::int32_t r : offsets.relocations) {
        listed += " " + hex(r);
        relocate(payload, r, mainCodeLocation);
    }
    console.line(msg::relocations(listed));
    writeTaggedBlock(mainCodeLocation.fileOffset, payload);
}
