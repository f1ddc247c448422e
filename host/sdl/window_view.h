// The desktop window that shows the emulated display: created at the first
// mode set, placed as image_placement says, redrawn when the host asks.
//
// Frames are scaled by sharp_scaler straight into memory the display server
// reads: on X11 an image shared with the server (x11_canvas.h), on Wayland
// buffers shared with the compositor (wayland_canvas.h), elsewhere the
// window's own surface. No GPU driver is loaded, which keeps the process
// small, and the copy to the screen is the display server's work. Where the
// desktop offers neither, the scaled frame goes through a texture of an SDL
// renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "host/render/display_snapshot.h"
#include "host/render/render.h"
#include "host/sdl/image_placement.h"
#include "host/sdl/sharp_scaler.h"
#include "host/sdl/wayland_canvas.h"
#include "host/sdl/x11_canvas.h"

// The window's own host options.
struct WindowOptions {
    int32_t scale = 0;  // --scale N; 0: fit the desktop
    bool fullscreen = false;  // --fullscreen
    bool square_pixels = false;  // --no-aspect
    bool integer_scale = false;  // --integer-scale
};

struct WindowView {
    SDL_Window* window = nullptr;
    bool aspect = true;
    Scaling scaling = Scaling::fill;
    bool fullscreen = false;
    SharpScaler scaler;
    // The placement the scaler's taps were made for.
    PlacedRect placed;
    int placed_in_width = 0;
    int placed_in_height = 0;
    int placed_source_width = 0;
    int placed_source_height = 0;
    bool placed_text = false;
    // Text shown in 8-dot cells (narrow_text_cells).
    bool narrow_text = false;
    // On X11: the image shared with the server.
    X11Canvas* x11 = nullptr;
    // On Wayland: buffers shared with the compositor.
    WaylandCanvas* wayland = nullptr;
    // Without either: a renderer and a window-sized texture.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
};

// Opens the window for a display of `source_width` x `source_height`.
bool open_view(WindowView& view, const WindowOptions& options, int source_width, int source_height, std::string& error);
// Shows `image` (the text screen rendered, RGB) in the window: the area of
// `changed`, or with `whole` everything, borders too (after a resize or an
// expose).
void present_text(WindowView& view, const RgbImage& image, const ChangedArea& changed, bool whole);
// Shows mode 13h straight from video memory through the DAC, without an
// RGB picture in between: the rectangles of `changed`.
void present_graphics(WindowView& view, const Machine& machine, const ChangedArea& changed, bool whole);
// Sends a frame the compositor was not ready for when it was drawn, once it
// is (Wayland); does nothing otherwise.
void flush_view(WindowView& view);
void toggle_fullscreen(WindowView& view);
void close_view(WindowView& view);
// Frees what the view holds of its own, leaving SDL and the display server
// alone: for a process that ends through exit().
void abandon_view(WindowView& view);
