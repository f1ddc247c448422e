// The intro's built-in pictures and palette. The tables are generated at
// build time by vorel-pack-runs from the editable sources in this folder
// (backdrop.png, texture.png, builtin_palette.txt).
#pragma once

#include <cstdint>

#include "common/platform/types.h"

// Runs for a 320x200 picture: the texture in rows 0..159, colour 0 below;
// all but the picture's last byte.
extern const uint8_t texture_stream[];
extern const uint16_t texture_stream_length;

// Runs for the whole title backdrop except its last pixel.
extern const uint8_t backdrop_stream[];
extern const uint16_t backdrop_stream_length;

extern const Palette builtin_palette;
