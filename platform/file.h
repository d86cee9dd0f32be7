#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace platform {

// What tells one version of a file from another: which file it is (device
// and inode on POSIX, volume serial and file index on Windows), its size and
// its last modification time.
struct FileState {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // in the system's own unit, finer than a second

    bool sameFile(const FileState& other) const {
        return volume == other.volume && index == other.index;
    }
    friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of whatever the path names now; nullopt when it names nothing.
std::optional<FileState> stateOf(const std::filesystem::path& path);

// An existing file opened for reading and writing at absolute offsets. It is
// neither created nor truncated, and programs the run starts do not inherit
// it. Other programs may still read and write it meanwhile; on POSIX systems
// they may also rename or delete it, on Windows they may not.
class File {
  public:
    // nullopt when the file cannot be opened for both (missing, read-only, a folder).
    static std::optional<File> openExisting(const std::filesystem::path& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // The state of the open file (not of its name); nullopt when it cannot be asked.
    std::optional<FileState> state() const;
    // Reads exactly bytes.size() bytes; false on a failure or an early end.
    bool readAt(std::int64_t offset, std::span<std::uint8_t> bytes) const;
    // Returns how many bytes were written: fewer than bytes.size() on a failure.
    std::size_t writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const;
    // Waits until everything written is on the disk.
    bool sync() const;
    // Closes the file; false when the system reports a failure. Closing twice does nothing.
    bool close();

  private:
    explicit File(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

} // namespace platform
