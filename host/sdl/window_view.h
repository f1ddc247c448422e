// The desktop window that shows the emulated display: created at the first
// mode set, scaled as the placement rules say, redrawn on demand.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "common/platform/host.h"
#include "host/png/png_io.h"

struct WindowView {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
    bool aspect = true;
    bool fullscreen = false;
};

// Opens the window for a display of `source_width` x `source_height`.
bool open_view(WindowView& view, const HostOptions& options, int source_width, int source_height,
               std::string& error);
// Shows `image` (the emulated display, RGB) scaled into the window.
void present_view(WindowView& view, const RgbImage& image);
// Redraws the last image (after a resize or an expose).
void repaint_view(WindowView& view);
void toggle_fullscreen(WindowView& view);
void close_view(WindowView& view);
