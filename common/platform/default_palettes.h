#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 768> kDefaultPaletteMode13h;
extern const std::array<uint8_t, 192> kDefaultPaletteMode03h;
extern const std::array<uint8_t, 16> kDefaultAttributePalette;
