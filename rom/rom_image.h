#pragma once

#include "platform/file.h"
#include "rom/rom_location.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The ROM file, changed in place and all at once. The whole image is read
// once, on first use; every write of the run changes only that copy, and
// commit then puts the bytes that differ from the file as read into the file.
// A run that stops before commit, however it stops, leaves the file as it was.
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
    // The file's size in bytes, as measured when it was opened.
    std::int64_t size() const { return size_; }
    // Whole 32 KiB banks after the header; a trailing partial bank does not count.
    std::int32_t bankCount() const;
    // Throws unless the image has at least 17 banks.
    void requireExpanded() const;
    // Throws unless the image has 17 to 128 banks, the images whose banks
    // the CPU sees at the bank byte this program writes.
    void requireSupportedSize() const;

    // The bytes of expanded bank b (16 <= b < bankCount), with the run's writes.
    std::span<const std::uint8_t> bank(std::int32_t b);
    // The expanded area from bank 16 on.
    std::span<const std::uint8_t> expandedArea();
    // The same behind a lead-in: the last bytes of the game's banks from which
    // another tool's protection tag could guard bytes of the expanded area.
    std::span<const std::uint8_t> areaWithLeadIn();
    std::size_t leadInLength();
    // Bumped whenever a write touches bank b (for b below 16: the lead-in):
    // lets searches keep what they learnt about unchanged banks.
    std::uint64_t bankVersion(std::int32_t b) const;

    // Changes bytes at an absolute file offset, in the image only.
    void writeAt(std::int32_t fileOffset, std::span<const std::uint8_t> bytes);
    // Writes every byte the run changed into the file, in place, and waits
    // until it is on the disk. Throws, having written nothing, when another
    // program changed, replaced, renamed or deleted the file since it was
    // opened; a failed write is undone as far as the file system allows.
    void commit();
    // Closes the file; throws when the system reports a failure.
    void close();

    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t bytesWritten() const { return bytesWritten_; }

  private:
    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    // Writes are tracked in chunks: commit compares only those written to,
    // and keeps only their bytes as read.
    static constexpr std::size_t kChunk = 4096;
    using Chunk = std::array<std::uint8_t, kChunk>;

    RomImage(std::string name, std::filesystem::path path, platform::File file,
             platform::FileState opened);
    void load();
    std::span<std::uint8_t> image() const;
    // The bytes as read at file offset `at`, inside one chunk.
    std::span<const std::uint8_t> original(std::size_t at, std::size_t length) const;
    bool changedByOthers() const;
    std::vector<Range> changedRanges() const;
    // Puts the bytes as read back over what commit wrote; false when that fails too.
    bool undo(std::span<const Range> written) const;

    std::string name_;
    std::filesystem::path path_;
    platform::File file_;
    platform::FileState opened_; // the file as it was when the run opened it
    std::int64_t size_ = 0;
    RomLayout layout_;
    bool loaded_ = false;
    std::unique_ptr<std::uint8_t[]> image_; // the whole file, with the run's writes
    // Per chunk of the file: its bytes as read, once the run has written to it.
    std::vector<std::unique_ptr<Chunk>> saved_;
    std::vector<std::uint64_t> versions_;
    std::uint64_t leadInVersion_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t bytesWritten_ = 0;
};
