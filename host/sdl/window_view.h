// The desktop window that shows the emulated display: created at the first
// mode set, placed as image_placement says, redrawn when the host asks.
//
// SDL's renderer does the drawing: the display goes into a streaming texture
// at its own resolution, is multiplied by whole factors into a second texture
// and scaled smoothly from there to its place in the window. The software
// renderer is the default (no GPU driver is loaded, which keeps the process
// small); SDL_RENDER_DRIVER picks another.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/png/png_io.h"
#include "host/sdl/image_placement.h"

// The window's own host options.
struct WindowOptions {
    int32_t scale = 0;           // --scale N; 0: fit the desktop
    bool fullscreen = false;     // --fullscreen
    bool square_pixels = false;  // --no-aspect
    bool integer_scale = false;  // --integer-scale
};

struct WindowView {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool aspect = true;
    Scaling scaling = Scaling::fill;
    bool fullscreen = false;
    // The display at its own resolution.
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
    // The display in whole multiples, which the smooth step scales.
    SDL_Texture* prescaled = nullptr;
    int prescaled_width = 0;
    int prescaled_height = 0;
};

// Opens the window for a display of `source_width` x `source_height`.
bool open_view(WindowView& view, const WindowOptions& options, int source_width, int source_height,
               std::string& error);
// Shows `image` (the emulated display, RGB) in the window.
void present_view(WindowView& view, const RgbImage& image);
void toggle_fullscreen(WindowView& view);
void close_view(WindowView& view);
