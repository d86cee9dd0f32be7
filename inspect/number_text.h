#pragma once

// How the inspector writes what vesmark's own texts never show, in
// vesmark's lowercase hexadecimal (core/text.h).

#include <cstdint>
#include <span>
#include <string>

namespace inspect {

// Two digits: "0a".
std::string byteText(std::uint8_t byte);
// Two digits each, spaced: "22 0b 80 10 ea".
std::string bytesText(std::span<const std::uint8_t> bytes);
// The CPU's bank and address: "10:800b".
std::string cpuAddressText(std::int32_t bank, std::int32_t address);

} // namespace inspect
