/*
 * Works out where the emulated picture sits in the drawable. shown_size gives the monitor-shaped
 * size, place_image scales that size and centres it, prescaled_size picks the sharp size a smooth
 * step starts from, and narrow_text_cells chooses the text cell width.
 */
#include "host/sdl/image_placement.h"

#include <algorithm>
#include <cmath>

#include "host/render/render.h"

void shown_size(int source_width, int source_height, bool aspect, int& width, int& height) {
    width = source_width;
    height = aspect ? source_width * 3 / 4 : source_height;
}

PlacedRect place_image(int source_width, int source_height, bool aspect, Scaling scaling, int target_width,
                       int target_height) {
    PlacedRect rect;
    if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0) {
        return rect;
    }
    int shown_width = 0;
    int shown_height = 0;
    shown_size(source_width, source_height, aspect, shown_width, shown_height);
    const double fit =
        std::min(static_cast<double>(target_width) / shown_width, static_cast<double>(target_height) / shown_height);
    // Integer scaling floors the fit only when it is at least 1, so a smaller window keeps the
    // fractional shrink. For example, 320x200 at 4:3 is 320x240; in 1000x800 the fit is min(3.125,
    // 3.33) = 3.125, floored to 3, giving 960x720 at (20, 40).
    const double scale = scaling == Scaling::integer && fit >= 1.0 ? std::floor(fit) : fit;
    rect.width = std::clamp(static_cast<int>(std::lround(shown_width * scale)), 1, target_width);
    rect.height = std::clamp(static_cast<int>(std::lround(shown_height * scale)), 1, target_height);
    rect.x = (target_width - rect.width) / 2;
    rect.y = (target_height - rect.height) / 2;
    return rect;
}

void prescaled_size(int source_width, int source_height, const PlacedRect& rect, int& width, int& height) {
    width = source_width * std::max(1, rect.width / std::max(1, source_width));
    height = source_height * std::max(1, rect.height / std::max(1, source_height));
}

bool narrow_text_cells(int placed_width) {
    constexpr int kWide = kTextColumns * kTextCellWidth;
    constexpr int kNarrow = kTextColumns * kTextNarrowCellWidth;
    if (placed_width % kWide == 0) return false;
    return placed_width < kWide || placed_width % kNarrow == 0;
}
