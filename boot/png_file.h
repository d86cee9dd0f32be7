#pragma once

#include "boot/frame.h"

#include <filesystem>
#include <optional>
#include <string>

namespace boot {

// Writes the picture as an 8-bit RGB PNG; false with libpng's reason in why.
bool writePng(const std::filesystem::path& path, const Frame& frame, std::string& why);

// Reads an 8-bit RGB picture back (any PNG, converted); nullopt when it
// cannot be read.
std::optional<Frame> readPng(const std::filesystem::path& path);

} // namespace boot
