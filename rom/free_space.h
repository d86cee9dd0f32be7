#pragma once

#include "rom/rom_location.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class RomImage;

// One flag per byte of bank `index` of the expanded area (0 is bank 16):
// true where a block may go. `bytes` holds the area from `areaStart` on,
// behind the bytes before it: a tag there (in the game's last bank) may guard
// bytes of the area too, and counts.
std::vector<bool> freeBytes(std::span<const std::uint8_t> bytes, std::size_t areaStart,
                            std::int32_t index);

// Free space is zero bytes that no tag claims: a block of ours counts over
// its whole length (zero bytes at its end too), and the protection tags of
// other ROM tools over the bytes they guard. Claims can reach into a bank
// from up to three banks before it (a tag in a bank's last bytes guarding
// 0x10000 bytes), into the first expanded banks also from the game's banks.
//
// The index remembers each bank's largest free run until a write touches the
// bank or one of the three before it, so repeated searches skip full banks
// without looking at them again; results are those of a fresh scan.
class FreeSpaceIndex {
  public:
    struct Fit {
        std::int32_t bank = -1;
        std::int32_t offset = -1; // from the bank's first byte
    };
    // First fit in file order for need bytes inside one expanded bank; bank
    // stays -1 when there is none.
    Fit firstFit(RomImage& rom, std::int32_t need);

    // Where a block with a payload of payloadLength bytes goes: the first fit
    // for it and its header. Throws when it cannot fit in a bank or nowhere
    // is room for it.
    RomLocation findFreeSpace(RomImage& rom, std::int64_t payloadLength);

  private:
    struct Entry {
        std::uint64_t stamp = ~std::uint64_t{0};
        std::int32_t largestRun = 0;
    };
    std::vector<Entry> banks_;
};
