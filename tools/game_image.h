#pragma once

#include <cstdint>
#include <span>

// The stand-in game's banks as a LoROM image from its first byte, as
// trasm.exe --lorom assembles examples/game/game.asm at build time.
std::span<const std::uint8_t> gameImage();
