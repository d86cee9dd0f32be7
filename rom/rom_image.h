#pragma once

#include "rom/rom_location.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The ROM file, changed in place. Every write goes to the file at once (a
// failure mid-run keeps what was done before it, as users expect); the
// expanded area is also kept in memory, read from the file once, so that
// searches never read the file again.
class RomImage {
  public:
    // Opens an existing file for reading and writing; nullopt when it cannot
    // be opened that way (missing, read-only, a folder).
    static std::optional<RomImage> open(const std::string& shownName);

    RomImage(RomImage&&) noexcept;
    RomImage& operator=(RomImage&&) noexcept;
    ~RomImage();

    // Where the banks lie in the file: behind a copier header or not.
    const RomLayout& layout() const { return layout_; }
    // Whole 32 KiB banks after the header; a trailing partial bank does not count.
    std::int32_t bankCount() const;
    // Throws unless the image has at least 17 banks.
    void requireExpanded() const;
    // Throws unless the image has 17 to 128 banks, the images whose banks
    // the CPU sees at the bank byte this program writes.
    void requireSupportedSize() const;

    // The bytes of expanded bank b (16 <= b < bankCount), as the file holds them.
    std::span<const std::uint8_t> bank(std::int32_t b);
    // The expanded area from bank 16 on, loaded on first use.
    std::span<const std::uint8_t> expandedArea();
    // Bumped whenever a write touches bank b: lets searches keep what they
    // learnt about unchanged banks.
    std::uint64_t bankVersion(std::int32_t b) const;

    // Writes bytes at an absolute file offset, checked and flushed.
    void writeAt(std::int32_t fileOffset, std::span<const std::uint8_t> bytes);
    // Flushes and closes the file; throws when the last writes failed.
    void close();

    std::uint64_t bytesRead() const { return bytesRead_; }

  private:
    RomImage(std::string name, std::unique_ptr<std::fstream> file, std::int64_t size);
    void loadExpandedArea();

    std::string name_;
    std::unique_ptr<std::fstream> file_;
    std::int64_t size_ = 0;
    RomLayout layout_;
    bool loaded_ = false;
    std::vector<std::uint8_t> expanded_;
    std::vector<std::uint64_t> versions_;
    std::uint64_t bytesRead_ = 0;
};
