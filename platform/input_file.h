#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads a whole input file of a run (the sprite list, a configuration file,
// .\main.bin, .\main.off, a source, a replacement file). Only a regular file
// is read: a folder, a FIFO or a device could fail, block the run or never
// end. nullopt when there is no such regular file or it cannot be read;
// throws Error when it holds more than `limit` bytes. Text mode reads as the
// C library's text streams do (CR LF as a line end on Windows).
std::optional<std::string> readInputFile(std::string_view name, std::int64_t limit, bool textMode);

} // namespace platform
