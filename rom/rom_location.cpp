#include "rom/rom_location.h"

#include "core/messages.h"
#include "core/text.h"

std::string locationText(const RomLocation& location) {
    return text(Text::Location,
                {hex(location.fileOffset), hex(location.bank), hex(location.address)});
}
