#include "host/sdl/window_view.h"

#include <algorithm>

#include "host/sdl/image_placement.h"

namespace {

// The window at first: --scale N, or the largest whole multiple that leaves
// some of the desktop free.
int initial_scale(const HostOptions& options, int shown_width, int shown_height) {
    if (options.scale > 0) return options.scale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 2;
    int scale = std::min(usable.w * 85 / 100 / shown_width, usable.h * 85 / 100 / shown_height);
    return std::max(1, scale);
}

bool ensure_texture(WindowView& view, int width, int height) {
    if (view.texture != nullptr && view.texture_width == width && view.texture_height == height) {
        return true;
    }
    if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
    view.texture = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB24,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
    view.texture_width = view.texture != nullptr ? width : 0;
    view.texture_height = view.texture != nullptr ? height : 0;
    return view.texture != nullptr;
}

}  // namespace

bool open_view(WindowView& view, const HostOptions& options, int source_width, int source_height,
               std::string& error) {
    view.aspect = options.aspect;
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
    // No vsync: presenting must never hold the program up.
    view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    if (view.renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        close_view(view);
        return false;
    }
    if (view.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_RenderPresent(view.renderer);
    return true;
}

void repaint_view(WindowView& view) {
    if (view.renderer == nullptr) return;
    SDL_RenderClear(view.renderer);
    if (view.texture != nullptr) {
        int target_width = 0;
        int target_height = 0;
        SDL_GetRendererOutputSize(view.renderer, &target_width, &target_height);
        PlacedRect placed = place_image(view.texture_width, view.texture_height, view.aspect,
                                        target_width, target_height);
        SDL_Rect destination{placed.x, placed.y, placed.width, placed.height};
        SDL_RenderCopy(view.renderer, view.texture, nullptr, &destination);
    }
    SDL_RenderPresent(view.renderer);
}

void present_view(WindowView& view, const RgbImage& image) {
    if (view.renderer == nullptr || image.width <= 0 || image.height <= 0) return;
    if (!ensure_texture(view, image.width, image.height)) return;
    SDL_UpdateTexture(view.texture, nullptr, image.rgb.data(), image.width * 3);
    repaint_view(view);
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
