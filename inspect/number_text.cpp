#include "inspect/number_text.h"

#include "core/text.h"

namespace inspect {

std::string byteText(std::uint8_t byte) {
    const std::string digits = hex(byte);
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string bytesText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += (text.empty() ? "" : " ") + byteText(byte);
    return text;
}

std::string cpuAddressText(std::int32_t bank, std::int32_t address) {
    return hex(bank) + ":" + hex(address);
}

} // namespace inspect
