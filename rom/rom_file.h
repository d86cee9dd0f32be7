#pragma once

#include "rom/rom_image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The ROM file of a run, changed all at once: it gives the run its image and
// at the end puts into the file the bytes the run changed (commit). A run
// that stops before commit, however it stops, leaves the file as it was.
// The file is closed when this ends; a close that fails after the changes
// were flushed to the disk loses nothing and is not reported.
class RomFile {
  public:
    // Opens an existing file for reading and writing; nullopt when it cannot
    // be opened that way (missing, read-only, a folder).
    static std::optional<RomFile> open(const std::string& shownName);

    RomFile(RomFile&&) noexcept;
    RomFile& operator=(RomFile&&) noexcept;
    ~RomFile();

    // The image of the file, read whole when it is first used. It reads
    // through this object, which must outlive it.
    RomImage image();

    // Writes every byte the run changed in `image` into the file, in place,
    // and waits until it is on the disk. Throws, having written nothing, when
    // another program changed, replaced, renamed or deleted the file since it
    // was opened; a failed write is undone as far as the file system allows.
    void commit(const RomImage& image);
    // Closes the file; throws when the system reports a failure.
    void close();

    std::uint64_t bytesRead() const;
    std::uint64_t bytesWritten() const;

  private:
    struct State;
    explicit RomFile(std::unique_ptr<State> state);
    // The image's loader reads through the state, which stays where it is
    // when this object moves.
    std::unique_ptr<State> state_;
};
