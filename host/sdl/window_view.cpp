#include "host/sdl/window_view.h"

#include <algorithm>
#include <cstring>

namespace {

// The window at first: --scale N, or the largest whole multiple that leaves
// some of the desktop free.
int initial_scale(const WindowOptions& options, int shown_width, int shown_height) {
    if (options.scale > 0) return options.scale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 2;
    int scale = std::min(usable.w * 85 / 100 / shown_width, usable.h * 85 / 100 / shown_height);
    return std::max(1, scale);
}

bool open_renderer(WindowView& view, std::string& error) {
    // No vsync: presenting must never hold the program up.
    view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    if (view.renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    return true;
}

PixelFormat32 format_of(const SDL_PixelFormat* format) {
    PixelFormat32 result;
    result.red_shift = format->Rshift;
    result.green_shift = format->Gshift;
    result.blue_shift = format->Bshift;
    result.red_loss = format->Rloss;
    result.green_loss = format->Gloss;
    result.blue_loss = format->Bloss;
    result.alpha = format->Amask;
    return result;
}

// Draws into the window's surface with `draw(target, whole)`, which returns
// the rectangle it wrote. False when the window has no surface we can draw into.
template <typename Draw>
bool present_on_surface(WindowView& view, int width, int height, bool whole, Draw draw) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    PlacedRect rect = place_image(width, height, view.aspect, surface->w, surface->h);
    bool moved = rect.x != view.drawn_rect.x || rect.y != view.drawn_rect.y ||
                 rect.width != view.drawn_rect.width || rect.height != view.drawn_rect.height ||
                 surface->w != view.drawn_surface_width || surface->h != view.drawn_surface_height;
    whole = whole || moved;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    ScaleTarget target{static_cast<uint8_t*>(surface->pixels), surface->pitch, rect};
    PlacedRect changed = draw(target, format_of(surface->format), whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    view.drawn_rect = rect;
    view.drawn_surface_width = surface->w;
    view.drawn_surface_height = surface->h;
    if (whole) return SDL_UpdateWindowSurface(view.window) == 0;
    if (changed.width == 0 || changed.height == 0) return true;
    SDL_Rect update{changed.x, changed.y, changed.width, changed.height};
    return SDL_UpdateWindowSurfaceRects(view.window, &update, 1) == 0;
}

void present_with_renderer(WindowView& view, const RgbImage& image) {
    if (view.texture == nullptr || view.texture_width != image.width || view.texture_height != image.height) {
        if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
        view.texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                         image.width, image.height);
        view.texture_width = view.texture != nullptr ? image.width : 0;
        view.texture_height = view.texture != nullptr ? image.height : 0;
        if (view.texture == nullptr) return;
    }
    SDL_UpdateTexture(view.texture, nullptr, image.rgb.data(), image.width * 3);
    int target_width = 0;
    int target_height = 0;
    SDL_GetRendererOutputSize(view.renderer, &target_width, &target_height);
    PlacedRect placed = place_image(image.width, image.height, view.aspect, target_width, target_height);
    SDL_Rect destination{placed.x, placed.y, placed.width, placed.height};
    SDL_RenderClear(view.renderer);
    SDL_RenderCopy(view.renderer, view.texture, nullptr, &destination);
    SDL_RenderPresent(view.renderer);
}

}  // namespace

bool open_view(WindowView& view, const WindowOptions& options, int source_width, int source_height,
               std::string& error) {
    view.aspect = !options.square_pixels;
    view.fullscreen = options.fullscreen;
    int shown_width = 0;
    int shown_height = 0;
    shown_size(source_width, source_height, view.aspect, shown_width, shown_height);
    int scale = initial_scale(options, shown_width, shown_height);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (view.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    view.window = SDL_CreateWindow("Vorel Digest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   shown_width * scale, shown_height * scale, flags);
    if (view.window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, shown_width / 2, shown_height / 2);
    if (view.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    view.use_surface = SDL_GetWindowSurface(view.window) != nullptr;
    if (!view.use_surface && !open_renderer(view, error)) {
        close_view(view);
        return false;
    }
    return true;
}

void present_view(WindowView& view, const RgbImage& image, bool whole) {
    if (view.window == nullptr || image.width <= 0 || image.height <= 0) return;
    if (view.use_surface) {
        bool shown = present_on_surface(view, image.width, image.height, whole,
                                        [&](const ScaleTarget& target, const PixelFormat32& format, bool all) {
                                            return scale_rgb(view.scaler, image, format, target, all);
                                        });
        if (shown) return;
        // The surface went away (some desktops drop it on resize): from now
        // on let a renderer draw.
        view.use_surface = false;
        std::string error;
        if (!open_renderer(view, error)) return;
    }
    present_with_renderer(view, image);
}

bool present_indexed(WindowView& view, const uint8_t* indexes, int width, int height,
                     const uint8_t* dac, bool whole) {
    if (view.window == nullptr || !view.use_surface) return false;
    return present_on_surface(view, width, height, whole,
                              [&](const ScaleTarget& target, const PixelFormat32& format, bool all) {
                                  dac_colour_table(dac, format, view.colours);
                                  return scale_indexed(view.scaler, indexes, width, height, view.colours,
                                                       target, all);
                              });
}

void toggle_fullscreen(WindowView& view) {
    if (view.window == nullptr) return;
    view.fullscreen = !view.fullscreen;
    SDL_SetWindowFullscreen(view.window, view.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(view.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void close_view(WindowView& view) {
    if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
    if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
    if (view.window != nullptr) SDL_DestroyWindow(view.window);
    view = WindowView{};
}
