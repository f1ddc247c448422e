/*
 * Declares the default colour tables as read-only globals: one Palette and two byte arrays, of 192
 * and 16 bytes.
 */
#pragma once

#include <array>
#include <cstdint>

#include "common/platform/types.h"

extern const Palette kDefaultPaletteMode13h;
extern const std::array<uint8_t, 192> kDefaultPaletteMode03h;
extern const std::array<uint8_t, 16> kDefaultAttributePalette;
