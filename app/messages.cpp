#include "app/messages.h"

#include "app/console.h"

namespace msg {

std::string deleted(std::int32_t length, std::int32_t fileOffset) {
    return "deleted " + hex(length) + " bytes from PC 0x" + hex(fileOffset);
}

std::string wrote(std::int32_t length) {
    return "wrote " + hex(length) + " bytes";
}

std::string tableStart(std::int32_t fileOffset) {
    return "sprite table start PC 0x" + hex(fileOffset);
}

std::string relocations(const std::string& offsets) {
    return "reloc offsets:" + offsets;
}

std::string insertingSprite(std::int32_t number) {
    return "\ninserting sprite: " + hex(number);
}

std::string routineOffset(const char* routine, std::int32_t offset) {
    return std::string(routine) + " offset: " + hex(offset);
}

std::string mainOffTooShort(std::size_t count) {
    return ".\\main.off must start with eleven hook offsets (hexadecimal numbers); it holds 0x" +
           hex(static_cast<std::int64_t>(count));
}

std::string mainOffHookOutside(std::int32_t offset, std::int32_t mainSize) {
    return ".\\main.off: hook offset 0x" + hex(offset) +
           " lies outside .\\main.bin, which holds 0x" + hex(mainSize) + " bytes";
}

std::string mainOffRelocationOutside(std::int32_t offset, std::int32_t mainSize) {
    return ".\\main.off: relocation offset 0x" + hex(offset) +
           " does not name a whole 16-bit word inside .\\main.bin, which holds 0x" + hex(mainSize) +
           " bytes";
}

std::string markerMissing(const char* marker, const std::string& sourcePath) {
    return std::string("dcb \"") + marker + "\" not found in " + sourcePath;
}

std::string gameSpriteOutOfRange(const std::string& configPath, std::int32_t number) {
    return configPath + ": game sprite number 0x" + hex(number) +
           " is out of range (the game has sprites 0 to c8)";
}

std::string outsideReplacement(const std::string& configPath, const char* what, std::int32_t offset,
                               const std::string& path, std::int64_t length) {
    return configPath + ": " + what + " 0x" + hex(offset) + " lies outside " + path +
           ", which holds 0x" + hex(length) + " bytes";
}

} // namespace msg
