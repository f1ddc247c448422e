#include "host/sdl/window_view.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/sdl/canvas.h"
#include "host/sdl/x11_window_watch.h"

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
        std::fprintf(stderr, "--scale %d does not fit the desktop (%dx%d); using --scale %d\n", options.scale, usable.w,
                     usable.h, fits);
        return fits;
    }
    if (!known) return 2;
    return std::max(1, std::min(usable.w * 85 / 100 / shown_width, usable.h * 85 / 100 / shown_height));
}

// The window's surface as a canvas, when its pixels are of that kind.
bool surface_canvas(SDL_Surface* surface, Canvas& canvas) {
    const SDL_PixelFormat* f = surface->format;
    auto byte_shift = [](int shift) { return shift == 0 || shift == 8 || shift == 16; };
    if (f->BytesPerPixel != 4 || f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0 || !byte_shift(f->Rshift) ||
        !byte_shift(f->Gshift) || !byte_shift(f->Bshift)) {
        return false;
    }
    canvas = Canvas{static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h,
                    PixelLayout{f->Rshift, f->Gshift, f->Bshift, f->Amask}};
    return true;
}

bool open_renderer(WindowView& view) {
    // No vsync: presenting must never hold the program up.
    view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    return view.renderer != nullptr;
}

// The window's canvas: the image shared with the X server, the window's
// surface, or a window-sized texture of a renderer (whose old pixels are not
// kept). False when there is none.
bool open_canvas(WindowView& view, Canvas& canvas, bool& whole) {
    if (view.x11 != nullptr) {
        bool fresh = false;
        if (x11_canvas_pixels(view.x11, canvas, fresh)) {
            whole = whole || fresh;
            return true;
        }
        // No image of the new size: SDL's surface from now on.
        x11_canvas_close(view.x11);
        view.x11 = nullptr;
        whole = true;
    }
    if (view.wayland != nullptr) {
        bool fresh = false;
        if (wayland_canvas_pixels(view.wayland, canvas, fresh)) {
            whole = whole || fresh;
            return true;
        }
        wayland_canvas_close(view.wayland);
        view.wayland = nullptr;
        whole = true;
    }
    if (view.renderer == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(view.window);
        if (surface != nullptr && surface_canvas(surface, canvas)) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            canvas.pixels = static_cast<uint8_t*>(surface->pixels);
            return true;
        }
        // The surface went away (some desktops drop it on resize): from now
        // on a renderer shows the frames.
        if (!open_renderer(view)) return false;
    }
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(view.renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    if (view.texture == nullptr || view.texture_width != width || view.texture_height != height) {
        if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
        view.texture =
            SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        view.texture_width = view.texture != nullptr ? width : 0;
        view.texture_height = view.texture != nullptr ? height : 0;
        if (view.texture == nullptr) return false;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(view.texture, nullptr, &pixels, &pitch) != 0) return false;
    canvas = Canvas{static_cast<uint8_t*>(pixels), pitch, width, height, PixelLayout{}};
    whole = true;
    return true;
}

// Shows the rectangles drawn into the canvas.
void show_canvas(WindowView& view, const SDL_Rect* drawn, int count) {
    if (view.x11 != nullptr) {
        x11_canvas_show(view.x11, drawn, count);
        return;
    }
    if (view.wayland != nullptr) {
        wayland_canvas_show(view.wayland, drawn, count);
        return;
    }
    if (view.renderer == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(view.window);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (count > 0) SDL_UpdateWindowSurfaceRects(view.window, drawn, count);
        return;
    }
    SDL_UnlockTexture(view.texture);
    SDL_RenderCopy(view.renderer, view.texture, nullptr, nullptr);
    SDL_RenderPresent(view.renderer);
}

// Draws a `width` x `height` display into the window, text or a picture:
// `pack(line, first, end, out, layout)` writes pixels first..end of that
// source line to out[first]..out[end - 1] in the canvas's pixel format.
template <typename Pack>
void present(WindowView& view, int width, int height, bool text, const ChangedArea& changed, bool whole, Pack pack) {
    // A window destroyed from outside takes no more drawing.
    if (view.window == nullptr || width <= 0 || height <= 0 || x11_window_gone()) return;
    Canvas canvas;
    if (!open_canvas(view, canvas, whole)) return;
    const PlacedRect rect = place_image(width, height, view.aspect, view.scaling, canvas.width, canvas.height);
    // Text in the VGA's 8-dot cells where they keep the strokes whole and
    // 9-dot ones would not (the picture's shape is 4:3 either way).
    view.narrow_text = text && view.aspect && view.scaling == Scaling::fill && narrow_text_cells(rect.width);
    if (view.narrow_text) width = width / kTextCellWidth * kTextNarrowCellWidth;
    if (rect.x != view.placed.x || rect.y != view.placed.y || rect.width != view.placed.width ||
        rect.height != view.placed.height || canvas.width != view.placed_in_width ||
        canvas.height != view.placed_in_height || width != view.placed_source_width ||
        height != view.placed_source_height || text != view.placed_text) {
        // Text at the window's own resolution: its glyphs are whole window
        // pixels where they can be; pictures as whole blocks, blended between.
        auto taps = [&](int source_size, int target_size) {
            if (view.scaling != Scaling::fill) return nearest_taps(source_size, target_size);
            return text ? text_taps(source_size, target_size) : sharp_taps(source_size, target_size);
        };
        set_taps(view.scaler, taps(width, rect.width), taps(height, rect.height), width);
        view.placed_text = text;
        view.placed = rect;
        view.placed_in_width = canvas.width;
        view.placed_in_height = canvas.height;
        view.placed_source_width = width;
        view.placed_source_height = height;
        whole = true;
    }
    // The source pixels that changed (in text mode a cell is 9 x 16 pixels),
    // as the snapshot's rectangles.
    std::array<ImageSpan, kMaxChangedRects> areas;
    int count = 1;
    areas[0] = ImageSpan{LineSpan{0, height}, LineSpan{0, width}};
    if (!whole && changed.rows > 0 && changed.columns > 0) {
        auto area_of = [&](int first_row, int end_row, int first_column, int end_column) {
            return ImageSpan{LineSpan{first_row * height / changed.rows, end_row * height / changed.rows},
                             LineSpan{first_column * width / changed.columns, end_column * width / changed.columns}};
        };
        if (changed.rect_count > 0) {
            count = changed.rect_count;
            for (int i = 0; i < count; ++i) {
                const ChangedRect& r = changed.rects[i];
                areas[i] = area_of(r.first_row, r.end_row, r.first_column, r.end_column);
            }
        } else {
            areas[0] = area_of(changed.first_row, changed.end_row, changed.first_column, changed.end_column);
        }
    }
    // The source goes into the window a line at a time, as the scaler
    // reads it: no picture-sized copy is written and read again.
    struct Context {
        Pack& pack;
        const PixelLayout& layout;
    } context{pack, canvas.layout};
    const SourceRows source{nullptr,
                            [](void* c, int line, int first, int end, uint32_t* out) {
                                auto& context = *static_cast<Context*>(c);
                                context.pack(line, first, end, out, context.layout);
                            },
                            &context};
    if (whole) {
        for (int y = 0; y < canvas.height; ++y) {
            uint32_t* line = reinterpret_cast<uint32_t*>(canvas.pixels + static_cast<size_t>(y) * canvas.pitch);
            std::fill(line, line + canvas.width, canvas.layout.fixed);
        }
    }
    std::array<SDL_Rect, kMaxChangedRects> drawn_rects;
    int drawn_count = 0;
    for (int i = 0; i < count; ++i) {
        const ImageSpan drawn =
            sharp_scale(view.scaler, source, width, height, areas[i],
                        canvas.pixels + static_cast<size_t>(rect.y) * canvas.pitch + static_cast<size_t>(rect.x) * 4,
                        canvas.pitch, rect.width, rect.height);
        if (drawn.empty()) continue;
        drawn_rects[drawn_count++] =
            SDL_Rect{rect.x + drawn.columns.first, rect.y + drawn.lines.first, drawn.columns.end - drawn.columns.first,
                     drawn.lines.end - drawn.lines.first};
    }
    if (whole) {
        drawn_rects[0] = SDL_Rect{0, 0, canvas.width, canvas.height};
        drawn_count = 1;
    }
    show_canvas(view, drawn_rects.data(), drawn_count);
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
    int width = shown_width * scale;
    int height = shown_height * scale;
    SDL_Rect desktop{};
    const bool desktop_known = SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
    if (view.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size: without a window manager nobody makes
        // a window full screen, and SDL would draw for the desktop's size
        // into a window of the windowed one.
        if (desktop_known) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    view.window = SDL_CreateWindow("Vorel Digest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (view.window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The size it takes when fullscreen is left.
    if (view.fullscreen) SDL_SetWindowSize(view.window, shown_width * scale, shown_height * scale);
    x11_watch_window(view.window);
    SDL_SetWindowMinimumSize(view.window, shown_width / 2, shown_height / 2);
    if (view.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    view.x11 = x11_canvas_open(view.window);
    if (view.x11 != nullptr) return true;
    view.wayland = wayland_canvas_open(view.window);
    if (view.wayland != nullptr) return true;
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    Canvas canvas;
    if ((surface == nullptr || !surface_canvas(surface, canvas)) && !open_renderer(view)) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        close_view(view);
        return false;
    }
    return true;
}

void present_text(WindowView& view, const RgbImage& image, const ChangedArea& changed, bool whole) {
    present(view, image.width, image.height, true, changed, whole,
            [&](int line, int first, int end, uint32_t* out, const PixelLayout& layout) {
                if (view.narrow_text) {
                    pack_rgb_pixels_narrow(image, layout, line, first, end, out);
                } else {
                    pack_rgb_pixels(image, layout, line, first, end, out);
                }
            });
}

void present_graphics(WindowView& view, const Machine& machine, const ChangedArea& changed, bool whole) {
    uint32_t colours[256];
    const PixelLayout* colours_for = nullptr;
    present(view, kScreenWidth, kScreenHeight, false, changed, whole,
            [&](int line, int first, int end, uint32_t* out, const PixelLayout& layout) {
                if (colours_for != &layout) dac_colours(machine, layout, colours);
                colours_for = &layout;
                pack_graphics_pixels(machine, colours, line, first, end, out);
            });
}

void flush_view(WindowView& view) {
    wayland_canvas_flush(view.wayland);
}

void toggle_fullscreen(WindowView& view) {
    if (view.window == nullptr) return;
    view.fullscreen = !view.fullscreen;
    SDL_SetWindowFullscreen(view.window, view.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_ShowCursor(view.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void close_view(WindowView& view) {
    x11_canvas_close(view.x11);
    wayland_canvas_close(view.wayland);
    if (view.texture != nullptr) SDL_DestroyTexture(view.texture);
    if (view.renderer != nullptr) SDL_DestroyRenderer(view.renderer);
    if (view.window != nullptr) SDL_DestroyWindow(view.window);
    view = WindowView{};
}

void abandon_view(WindowView& view) {
    x11_canvas_drop(view.x11);
    view.x11 = nullptr;
}
