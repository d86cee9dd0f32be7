#pragma once

#include "boot/frame.h"

#include "platform/shared_library.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace boot {

struct CoreFunctions; // the core's entry points, resolved once

// An SNES emulated by a libretro core loaded at run time: no window, no
// sound device, no controller input. A core is one machine per process, so
// at most one Console exists at a time.
class Console {
  public:
    enum class Load { Loaded, Refused };

    // Loads the core library; nullptr with the reason in why when it cannot
    // be loaded or is no libretro core.
    static std::unique_ptr<Console> open(const std::string& corePath, std::string& why);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Inserts the cartridge: the image without a copier header. The name
    // is only shown to the core.
    Load insert(std::span<const std::uint8_t> image, const std::string& name);

    // Emulates one frame; the picture it ended with.
    const Frame& runFrame();

    // The console's 128 KiB of work RAM, $7E:0000 to $7F:FFFF.
    std::span<const std::uint8_t> workRam() const;

    // Called back by the core.
    bool environment(unsigned command, void* data);
    void videoRefresh(const void* pixels, unsigned width, unsigned height, std::size_t pitch);

  private:
    Console(platform::SharedLibrary library, std::unique_ptr<CoreFunctions> functions);

    platform::SharedLibrary library_;
    std::unique_ptr<CoreFunctions> core_;
    PixelFormat format_ = PixelFormat::Xrgb1555;
    Frame frame_;
    std::string gameName_;
    bool initialised_ = false;
    bool loaded_ = false;
};

} // namespace boot
