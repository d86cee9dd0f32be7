#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A block of ours found in a bank: where it starts and how long it is.
struct FoundBlock {
    std::int32_t offset = 0; // from the bank's first byte
    std::int32_t length = 0;
};

// Every whole block of ours in one bank, in file order. Only a block whose
// tag, size, complement and marker agree and that lies wholly inside the
// bank counts: a marker that merely looks like one must not cost the user
// any data. The search goes on behind each block found.
std::vector<FoundBlock> findOurBlocks(std::span<const std::uint8_t> bank);
