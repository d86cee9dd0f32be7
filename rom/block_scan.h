#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A block of ours found in the expanded area: where it starts and how long it is.
struct FoundBlock {
    std::int32_t offset = 0; // from the area's first byte (bank 16's)
    std::int32_t length = 0;
};

// Every whole block of ours in the expanded area, in file order. `bytes` is
// the area behind a lead-in of `areaStart` bytes (the game's last bytes,
// where other tools' tags may start). Only a block whose tag, size,
// complement and marker agree and that lies wholly inside one bank counts,
// and none that lies in a range another tool's protection tag guards: such
// bytes are that tool's data, however much they look like ours, and must not
// cost the user anything. Tags inside a block found are its payload.
std::vector<FoundBlock> findOurBlocks(std::span<const std::uint8_t> bytes, std::size_t areaStart);
