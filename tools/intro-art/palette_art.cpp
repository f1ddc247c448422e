#include <algorithm>
#include <cmath>

#include "common/platform/types.h"
#include "tools/intro-art/art.h"

namespace {

void set_entry(Palette& palette, int entry, int red, int green, int blue) {
    palette[3 * entry] = static_cast<uint8_t>(red);
    palette[3 * entry + 1] = static_cast<uint8_t>(green);
    palette[3 * entry + 2] = static_cast<uint8_t>(blue);
}

// Greens from (red0, green0) to (red1, green1) over entries first..last, the
// sum of red and green rising at every entry, so that no two are alike and
// each is a little brighter than the one before.
void green_staircase(Palette& palette, int first, int last, int red0, int green0, int red1, int green1) {
    const int steps = last - first;
    const int sum0 = red0 + green0, sum1 = red1 + green1;
    for (int k = 0; k <= steps; ++k) {
        const double t = double(k) / steps;
        const int sum = sum0 + static_cast<int>(std::lround(t * (sum1 - sum0)));
        // Red takes its share of the sum, green the rest.
        const int red = static_cast<int>(std::lround(red0 + t * (red1 - red0)));
        set_entry(palette, first + k, std::clamp(red, 1, 14), std::clamp(sum - red, 11, 53), 0);
    }
}

}  // namespace

Palette make_builtin_palette() {
    Palette palette{};
    // Grey ramp: entries 0..4 black, level n at 3n+2..3n+4, level 63 at 191.
    for (int level = 1; level <= 62; ++level) {
        for (int entry = 3 * level + 2; entry <= 3 * level + 4; ++entry) set_entry(palette, entry, level, level, level);
    }
    set_entry(palette, 191, 63, 63, 63);
    // 192..197: spare yellowish greens, unused by the pictures.
    green_staircase(palette, 192, 197, 10, 36, 14, 46);
    // Texture background: the mottled dark greens, dark to light.
    green_staircase(palette, kBackgroundFirst, kBackgroundLast, 1, 11, 8, 35);
    // Leaf: from its shadowed side to its lit side, warmer in the light.
    green_staircase(palette, kLeafFirst, kLeafLast, 5, 19, 14, 53);
    set_entry(palette, 255, 63, 63, 63);
    return palette;
}

void attach_palette(IndexedImage& image, const Palette& palette) {
    image.palette.resize(256);
    for (int entry = 0; entry < 256; ++entry) {
        for (int c = 0; c < 3; ++c) image.palette[entry][c] = dac_to_8bit(palette[3 * entry + c]);
    }
}
