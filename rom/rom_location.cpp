#include "rom/rom_location.h"

#include "app/console.h"

#include <ostream>

RomLocation RomLocation::atFileOffset(std::int32_t fileOffset) {
    const std::int32_t inBanks = fileOffset - kHeaderSize;
    return {inBanks / kBankSize, kBankAddress + inBanks % kBankSize, fileOffset};
}

std::ostream& printLocation(std::ostream& out, const RomLocation& location) {
    return out << "PC: 0x" << hex(location.fileOffset) << "  (SNES: " << hex(location.bank) << ':'
               << hex(location.address) << ')';
}
