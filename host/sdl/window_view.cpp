#include "host/sdl/window_view.h"

#include <algorithm>
#include <cstring>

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

// The surface's pixel layout, taken out of the format once per frame.
struct PixelLayout {
    uint8_t red_shift, green_shift, blue_shift;
    uint8_t red_loss, green_loss, blue_loss;
    uint32_t alpha;
};

PixelLayout layout_of(const SDL_PixelFormat* format) {
    return PixelLayout{format->Rshift, format->Gshift, format->Bshift,
                       format->Rloss,  format->Gloss,  format->Bloss, format->Amask};
}

// Nearest-neighbour scaling of `image` into `rect` of a 32-bit surface. Each
// source row is converted once and widened through a column table; the
// further rows it covers are copies of the first. Unless `whole`, rows equal
// to the last frame's are left as they are. Returns the band of drawn rows
// (as a rectangle; height 0 when nothing changed).
SDL_Rect scale_into_surface(WindowView& view, SDL_Surface* surface, const RgbImage& image,
                            const PlacedRect& rect, bool whole) {
    if (view.columns.size() != static_cast<size_t>(rect.width) || view.columns_source_width != image.width) {
        view.columns.resize(static_cast<size_t>(rect.width));
        for (int x = 0; x < rect.width; ++x) {
            view.columns[x] = static_cast<int>(static_cast<int64_t>(x) * image.width / rect.width);
        }
        view.columns_source_width = image.width;
    }
    const bool compare = !whole && view.previous.width == image.width && view.previous.height == image.height;
    const size_t row_bytes = static_cast<size_t>(image.width) * 3;
    const PixelLayout layout = layout_of(surface->format);
    view.row.resize(static_cast<size_t>(image.width));
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    int first_drawn = rect.height;
    int last_drawn = -1;
    int previous_source_row = -1;
    bool previous_drawn = false;
    uint32_t* previous_line = nullptr;
    for (int y = 0; y < rect.height; ++y) {
        int source_row = static_cast<int>(static_cast<int64_t>(y) * image.height / rect.height);
        auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(rect.y + y) * surface->pitch) +
                     rect.x;
        if (source_row == previous_source_row) {
            if (!previous_drawn) continue;
            std::memcpy(line, previous_line, static_cast<size_t>(rect.width) * 4);
            last_drawn = y;
            continue;
        }
        previous_source_row = source_row;
        previous_line = line;
        const uint8_t* source = image.rgb.data() + static_cast<size_t>(source_row) * row_bytes;
        previous_drawn = !compare || std::memcmp(source, view.previous.rgb.data() + source_row * row_bytes,
                                                 row_bytes) != 0;
        if (!previous_drawn) continue;
        uint32_t* row = view.row.data();
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* rgb = source + x * 3;
            row[x] = (static_cast<uint32_t>(rgb[0] >> layout.red_loss) << layout.red_shift) |
                     (static_cast<uint32_t>(rgb[1] >> layout.green_loss) << layout.green_shift) |
                     (static_cast<uint32_t>(rgb[2] >> layout.blue_loss) << layout.blue_shift) | layout.alpha;
        }
        const int* columns = view.columns.data();
        for (int x = 0; x < rect.width; ++x) line[x] = row[columns[x]];
        first_drawn = std::min(first_drawn, y);
        last_drawn = y;
    }
    view.previous = image;
    if (last_drawn < first_drawn) return SDL_Rect{rect.x, rect.y, rect.width, 0};
    return SDL_Rect{rect.x, rect.y + first_drawn, rect.width, last_drawn - first_drawn + 1};
}

// False when the window has no surface we can draw into.
bool present_on_surface(WindowView& view, const RgbImage& image, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    PlacedRect rect = place_image(image.width, image.height, view.aspect, surface->w, surface->h);
    bool moved = rect.x != view.drawn_rect.x || rect.y != view.drawn_rect.y ||
                 rect.width != view.drawn_rect.width || rect.height != view.drawn_rect.height ||
                 surface->w != view.drawn_surface_width || surface->h != view.drawn_surface_height;
    whole = whole || moved;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect changed{0, 0, 0, 0};
    if (rect.width > 0 && rect.height > 0) changed = scale_into_surface(view, surface, image, rect, whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    view.drawn_rect = rect;
    view.drawn_surface_width = surface->w;
    view.drawn_surface_height = surface->h;
    if (whole) return SDL_UpdateWindowSurface(view.window) == 0;
    if (changed.h == 0) return true;
    return SDL_UpdateWindowSurfaceRects(view.window, &changed, 1) == 0;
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
        if (present_on_surface(view, image, whole)) return;
        // The surface went away (some desktops drop it on resize): from now
        // on let a renderer draw.
        view.use_surface = false;
        std::string error;
        if (!open_renderer(view, error)) return;
    }
    present_with_renderer(view, image);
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
