/*
 * Helpers for the art generator. They read a palette entry as a Colour, mix colours linearly,
 * measure how much of a pixel a shape covers by supersampling, and quantise a rectangle of the RGB
 * layer. Quantising picks, for each pixel, the nearest of a chosen set of palette entries by
 * weighted squared distance.
 */
#include "tools/reader-art/art_canvas.h"

#include <limits>

namespace {
// 8×8 samples per pixel, so coverage moves in steps of 1/64.
constexpr int kSamples = 8;
}

Colour palette_colour(const Palette& palette, int index) {
    // Each palette entry is three consecutive bytes, red first.
    return {double(palette[3 * index]), double(palette[3 * index + 1]), double(palette[3 * index + 2])};
}

Colour mix(Colour from, Colour to, double amount) {
    // amount 0 gives `from` and 1 gives `to`; other values are not clamped, so they extrapolate.
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount, from.b + (to.b - from.b) * amount};
}

double pixel_coverage(int row, int column, const std::function<bool(double, double)>& inside) {
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit at the centres of an 8×8 grid, offsets 0.0625 to 0.9375 inside the
            // pixel.
            if (inside(column + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples)) ++hits;
        }
    }
    return double(hits) / (kSamples * kSamples);
}

void quantise(const RgbLayer& layer, const Palette& palette, const std::vector<int>& entries, int top, int left,
              int bottom, int right, IndexedPicture& picture) {
    // The rectangle bounds are inclusive on all four sides.
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const Colour c = layer.pixels[row * kArtWidth + column];
            double best_distance = std::numeric_limits<double>::max();
            // `entries` must not be empty. Because the comparison below is strict, on a tie the
            // entry listed first wins.
            int best = entries.front();
            for (int entry : entries) {
                const Colour p = palette_colour(palette, entry);
                // Green weighs most, as the eye sees it.
                const double distance =
                    3 * (c.r - p.r) * (c.r - p.r) + 6 * (c.g - p.g) * (c.g - p.g) + 1 * (c.b - p.b) * (c.b - p.b);
                if (distance < best_distance) {
                    best_distance = distance;
                    best = entry;
                }
            }
            picture.at(row, column) = static_cast<uint8_t>(best);
        }
    }
}
