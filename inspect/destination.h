#pragma once

// Where a 24-bit pointer (a hook's target, a table entry's routine) leads,
// named once for both reports.

#include "core/placeholders.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace inspect {

enum class Lands : std::uint8_t {
    GameCode,    // a bank of the game's own code (below 16)
    Block,       // into one of our blocks
    OtherTool,   // into a range another tool protects
    Free,        // zero bytes no tag claims: nothing there, or wiped
    Data,        // bytes outside every block and every protected range
    OutsideFile, // a bank the image does not have, or no ROM address
    WorkRam,     // banks 7E and 7F
};

struct LandsNames {
    Lands id;
    std::string_view json;   // the JSON's "leadsInto"
    std::string_view report; // the text report's, beside the address
};

// In the enum's order. The report names a block by its place instead
// (describe() in inspection.h).
inline constexpr LandsNames kLandsNames[] = {
    {Lands::GameCode, "game code", "the game's code"},
    {Lands::Block, "block", "a block"},
    {Lands::OtherTool, "other tool", "another tool's range"},
    {Lands::Free, "free", "free bytes"},
    {Lands::Data, "outside blocks", "outside every block"},
    {Lands::OutsideFile, "outside image", "outside the image"},
    {Lands::WorkRam, "work RAM", "work RAM"},
};

static_assert(listsEveryIdInOrder(kLandsNames, Lands::WorkRam),
              "kLandsNames must name every Lands once, in the enum's order");

constexpr const LandsNames& namesOf(Lands lands) {
    return kLandsNames[static_cast<std::size_t>(lands)];
}

struct Destination {
    std::int32_t bank = 0;
    std::int32_t address = 0;
    Lands lands = Lands::GameCode;
    std::int64_t fileOffset = -1;   // where the image holds it, else -1
    int block = -1;                 // index into Inspection::blocks
    std::int32_t payloadOffset = 0; // from the block's first payload byte
    int range = -1;                 // index into Inspection::protectedRanges
};

} // namespace inspect
