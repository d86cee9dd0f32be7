#pragma once

#include <cstdint>
#include <span>

// A 64-bit checksum of a run of bytes, given in pieces of any size: it tells
// a journal cut short or damaged from a whole one, and an image from another.
// Each 8-byte word passes through steps that are one-to-one, so any single
// changed word always changes the result. Not meant to resist a forger.
class Checksum {
  public:
    void add(std::span<const std::uint8_t> bytes);
    std::uint64_t value() const;

    static std::uint64_t of(std::span<const std::uint8_t> bytes) {
        Checksum sum;
        sum.add(bytes);
        return sum.value();
    }

  private:
    static std::uint64_t mixed(std::uint64_t state, std::uint64_t word);

    std::uint64_t state_ = 0x9E3779B97F4A7C15;
    std::uint64_t length_ = 0;
    std::uint64_t pending_ = 0; // the bytes of a word not yet whole, low byte first
};
