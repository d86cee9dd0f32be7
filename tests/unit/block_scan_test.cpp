// The clean-up's search for blocks of earlier runs, on areas built in memory:
// which tags count as a whole block of ours and which do not.

#include "rom/block_scan.h"
#include "rom/tagged_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kBank = 0x8000;
constexpr std::size_t kLeadIn = 0x100; // the game's last bytes before the area

Bytes ours(int payload) {
    const auto header = blockHeader(payload);
    Bytes bytes(header.size() + static_cast<std::size_t>(payload), 0x6B);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

// Another tool's tag guarding s + 1 bytes behind its 8.
Bytes protection(int s) {
    return {'S',
            'T',
            'A',
            'R',
            static_cast<std::uint8_t>(s & 0xFF),
            static_cast<std::uint8_t>(s >> 8),
            static_cast<std::uint8_t>(~s & 0xFF),
            static_cast<std::uint8_t>((~s >> 8) & 0xFF)};
}

struct Put {
    std::size_t at; // from the lead-in's first byte
    Bytes bytes;
};

// Offset x of the area.
constexpr std::size_t area(std::size_t x) {
    return kLeadIn + x;
}

struct ScanCase {
    const char* name;
    std::vector<Put> puts;
    std::vector<std::pair<std::int32_t, std::int32_t>> found; // offset, length
};

// Offset and length of each block found.
std::vector<std::pair<std::int32_t, std::int32_t>> placesOf(const std::vector<FoundBlock>& found) {
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    for (const FoundBlock& block : found)
        places.emplace_back(block.offset, block.length);
    return places;
}

TEST(BlockScan, FindsWholeBlocksOfOursOnly) {
    Bytes damaged = ours(0x10);
    damaged[6] ^= 1; // the complement no longer fits the size
    Bytes tiny = ours(0);
    tiny[4] = 2; // size 2: less than the marker
    tiny[6] = 0xFE;
    const std::vector<ScanCase> cases = {
        {"two blocks",
         {{area(0x10), ours(0x20)}, {area(kBank + 4), ours(1)}},
         {{0x10, 0x2B}, {0x8004, 0xC}}},
        {"wrong complement", {{area(0x10), damaged}}, {}},
        {"size below three", {{area(0x10), tiny}}, {}},
        {"across a bank end",
         {{area(kBank - 8), ours(0x10)}, {area(kBank + 0x100), ours(2)}},
         {{0x8100, 0xD}}},
        {"inside another tool's range",
         {{area(0x100), protection(0x40)}, {area(0x110), ours(4)}},
         {}},
        {"guarded from the game's banks",
         {{kLeadIn - 8, protection(0x20)}, {area(0x4), ours(4)}, {area(0x40), ours(4)}},
         {{0x40, 0xF}}},
        {"a tag inside a block is its payload",
         {{area(0x10), ours(0x40)}, {area(0x20), ours(4)}},
         {{0x10, 0x4B}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(kLeadIn + 2 * kBank, 0);
        std::fill_n(bytes.begin(), kLeadIn, 0x55);
        for (const Put& put : c.puts)
            std::copy(put.bytes.begin(), put.bytes.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(put.at));
        EXPECT_EQ(placesOf(findOurBlocks(bytes, kLeadIn)), c.found);
    }
}

} // namespace
