// Where the window's frames are drawn: memory the display server reads (an
// X11 shared image, a Wayland shared-memory buffer) or SDL's own surface.
#pragma once

#include <cstdint>

#include "host/render/render.h"

// 32-bit pixels with each 8-bit channel at a shift of 0, 8 or 16 (`layout`),
// `pitch` bytes a line.
struct Canvas {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    PixelLayout layout;
};
