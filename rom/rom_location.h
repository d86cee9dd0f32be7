#pragma once

#include <cstdint>
#include <string>

// ROM layout: a 512-byte copier header, then 32 KiB LoROM banks. Bank b is
// seen by the CPU at b:8000-FFFF (no 0x80 is added to the bank byte).
inline constexpr std::int32_t kHeaderSize = 512;
inline constexpr std::int32_t kBankSize = 0x8000;
inline constexpr std::int32_t kBankAddress = 0x8000;
inline constexpr std::int32_t kFirstExpandedBank = 16;

// A CPU address in the LoROM map: bank and 16-bit address (0x8000-0xFFFF).
struct CpuAddress {
    std::int32_t bank = 0;
    std::int32_t address = 0;
};

inline constexpr std::int32_t bankStart(std::int32_t bank) {
    return kHeaderSize + bank * kBankSize;
}

// The file offset at which the CPU sees `at`.
inline constexpr std::int32_t fileOffsetOf(CpuAddress at) {
    return bankStart(at.bank) + (at.address - kBankAddress);
}

// A place in the ROM: bank, 16-bit CPU address inside it, and file offset.
struct RomLocation {
    std::int32_t bank = 0;
    std::int32_t address = 0;
    std::int32_t fileOffset = 0;

    static RomLocation atFileOffset(std::int32_t fileOffset);
    friend bool operator==(const RomLocation&, const RomLocation&) = default;
};

// "PC: 0x<offset>  (SNES: <bank>:<address>)".
std::string locationText(const RomLocation& location);
