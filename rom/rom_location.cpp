#include "rom/rom_location.h"

#include "core/messages.h"
#include "core/text.h"

RomLocation RomLocation::atFileOffset(std::int32_t fileOffset) {
    const std::int32_t inBanks = fileOffset - kHeaderSize;
    return {inBanks / kBankSize, kBankAddress + inBanks % kBankSize, fileOffset};
}

std::string locationText(const RomLocation& location) {
    return text(Text::Location,
                {hex(location.fileOffset), hex(location.bank), hex(location.address)});
}
