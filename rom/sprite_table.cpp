#include "rom/sprite_table.h"

#include <algorithm>

void writeDefaultTable(std::span<std::uint8_t> table) {
    constexpr SpriteTableEntry kDefault = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0x21, 0x80, 0x01, 0x21, 0x80, 0x01, 0xFF, 0xFF};
    for (std::size_t at = 0; at + kEntrySize <= table.size(); at += kEntrySize)
        std::copy(kDefault.begin(), kDefault.end(),
                  table.begin() + static_cast<std::ptrdiff_t>(at));
}
