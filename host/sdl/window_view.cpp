#include "host/sdl/window_view.h"

#include <algorithm>
#include <cstdio>

namespace {

// The window at first: --scale N, or the largest whole multiple that leaves
// some of the desktop free. A --scale the desktop cannot hold is cut to the
// largest that fits.
int initial_scale(const WindowOptions& options, int shown_width, int shown_height) {
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (options.scale > 0) {
        if (!known) return options.scale;
        const int fits = std::max(1, std::min(usable.w / shown_width, usable.h / shown_height));
        if (options.scale <= fits) return options.scale;
        std::fprintf(stderr, "--scale %d does not fit the desktop (%dx%d); using --scale %d\n", options.scale,
                     usable.w, usable.h, fits);
        return fits;
    }
    if (!known) return 2;
    return std::max(1, std::min(usable.w * 85 / 100 / shown_width, usable.h * 85 / 100 / shown_height));
}

// Makes `texture` a `width` x `height` texture of the given access and scale
// mode unless it is one already.
bool ensure_texture(SDL_Renderer* renderer, SDL_Texture*& texture, int& held_width, int& held_height, int width,
                    int height, int access, SDL_ScaleMode scale_mode = SDL_ScaleModeNearest) {
    if (texture != nullptr && held_width == width && held_height == height) return true;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    // The window's own format: the software renderer copies and scales it
    // without a conversion.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
    held_width = texture != nullptr ? width : 0;
    held_height = texture != nullptr ? height : 0;
    if (texture == nullptr) return false;
    SDL_SetTextureScaleMode(texture, scale_mode);
    return true;
}

void fill_texture(SDL_Texture* texture, const RgbImage& image) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* in = image.rgb.data();
    for (int y = 0; y < image.height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < image.width; ++x, in += 3) {
            out[x] = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        }
    }
    SDL_UnlockTexture(texture);
}

}  // namespace

bool open_view(WindowView& view, const WindowOptions& options, int source_width, int source_height,
               std::string& error) {
    view.aspect = !options.square_pixels;
    view.scaling = options.integer_scale ? Scaling::integer : Scaling::fill;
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
    // No vsync: presenting must never hold the program up.
    view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    if (view.renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        close_view(view);
        return false;
    }
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    return true;
}

void present_view(WindowView& view, const RgbImage& image) {
    if (view.renderer == nullptr || image.width <= 0 || image.height <= 0) return;
    if (!ensure_texture(view.renderer, view.texture, view.texture_width, view.texture_height, image.width,
                        image.height, SDL_TEXTUREACCESS_STREAMING)) {
        return;
    }
    fill_texture(view.texture, image);
    int target_width = 0;
    int target_height = 0;
    SDL_GetRendererOutputSize(view.renderer, &target_width, &target_height);
    const PlacedRect placed =
        place_image(image.width, image.height, view.aspect, view.scaling, target_width, target_height);
    int sharp_width = 0;
    int sharp_height = 0;
    prescaled_size(image.width, image.height, placed, sharp_width, sharp_height);
    // Between whole multiples the picture is scaled smoothly, from the
    // display multiplied by whole factors (each pixel an equal block), so
    // only the edges between blocks are blended.
    const bool smooth = view.scaling == Scaling::fill && (sharp_width != placed.width || sharp_height != placed.height);
    const bool multiply = smooth && (sharp_width != image.width || sharp_height != image.height) &&
                          ensure_texture(view.renderer, view.prescaled, view.prescaled_width, view.prescaled_height,
                                         sharp_width, sharp_height, SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
    SDL_SetTextureScaleMode(view.texture, smooth && !multiply ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!multiply && view.prescaled != nullptr) {
        SDL_DestroyTexture(view.prescaled);
        view.prescaled = nullptr;
        view.prescaled_width = view.prescaled_height = 0;
    }
    SDL_Texture* shown = view.texture;
    if (multiply) {
        SDL_SetRenderTarget(view.renderer, view.prescaled);
        SDL_RenderCopy(view.renderer, view.texture, nullptr, nullptr);
        SDL_SetRenderTarget(view.renderer, nullptr);
        shown = view.prescaled;
    }
    // Black borders, where the picture leaves some.
    if (placed.width != target_width || placed.height != target_height) SDL_RenderClear(view.renderer);
    const SDL_Rect destination{placed.x, placed.y, placed.width, placed.height};
    SDL_RenderCopy(view.renderer, shown, nullptr, &destination);
    SDL_RenderPresent(view.renderer);
}

void toggle_fullscreen(WindowView& view) {
    if (view.window == nullptr) return;
    view.fullscreen = !view.fullscreen;
    SDL_SetWindowFullscreen(view.window, view.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(view.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void close_view(WindowView& view) {
    if (view.prescaled != nullptr) SDL_DestroyTexture(view.prescaled);
    if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
    if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
    if (view.window != nullptr) SDL_DestroyWindow(view.window);
    view = WindowView{};
}
