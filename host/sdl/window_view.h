// The desktop window that shows the emulated display: created at the first
// mode set, scaled as the placement rules say, redrawn on demand.
//
// Frames are scaled by our own code into the window's own surface (shared
// memory on X11): no GPU driver is loaded, which keeps the process small and
// cheap, and the copy to the screen is the display server's work. Where the
// desktop offers no such surface, an SDL renderer does the scaling.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "host/sdl/image_placement.h"
#include "host/sdl/surface_scaler.h"

// The window's own host options.
struct WindowOptions {
    int32_t scale = 0;        // --scale N; 0: fit the desktop
    bool fullscreen = false;  // --fullscreen
    bool square_pixels = false;  // --no-aspect
};

struct WindowView {
    SDL_Window* window = nullptr;
    bool aspect = true;
    bool fullscreen = false;
    // Our own scaling into the window surface.
    bool use_surface = true;
    PlacedRect drawn_rect;           // where the last frame went
    int drawn_surface_width = 0;     // the surface it went to
    int drawn_surface_height = 0;
    ScalerState scaler;              // what the surface shows, to redraw only changes
    ColourTable colours{};           // mode 13h: the DAC in the surface's format
    // The fallback: an SDL renderer with a streaming texture.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
};

// Opens the window for a display of `source_width` x `source_height`.
bool open_view(WindowView& view, const WindowOptions& options, int source_width, int source_height,
               std::string& error);
// Shows `image` (the emulated display, RGB) scaled into the window; `whole`
// redraws the borders too (after a resize or an expose).
void present_view(WindowView& view, const RgbImage& image, bool whole);
// Shows mode 13h straight from video memory: `indexes` (`width` x `height`)
// through `dac` (768 6-bit components), without an RGB picture in between.
// False when the window has no surface to draw into; present_view then.
bool present_indexed(WindowView& view, const uint8_t* indexes, int width, int height,
                     const uint8_t* dac, bool whole);
void toggle_fullscreen(WindowView& view);
void close_view(WindowView& view);
