#include <algorithm>
#include <cmath>

#include "tools/intro-art/art.h"

namespace {

void set_entry(Palette& palette, int entry, int red, int green, int blue) {
    palette[3 * entry] = static_cast<uint8_t>(red);
    palette[3 * entry + 1] = static_cast<uint8_t>(green);
    palette[3 * entry + 2] = static_cast<uint8_t>(blue);
}

// A green of brightness t (0..1) inside red 1..14, green 11..53, blue 0.
void set_green(Palette& palette, int entry, double t, double warmth) {
    const int green = static_cast<int>(std::lround(11 + t * 42));
    const int red = static_cast<int>(std::lround(1 + (t * 0.7 + warmth * 0.3) * 13));
    set_entry(palette, entry, std::clamp(red, 1, 14), std::clamp(green, 11, 53), 0);
}

}  // namespace

Palette make_builtin_palette() {
    Palette palette{};
    // Grey ramp: entries 0..4 black, level n at 3n+2..3n+4, level 63 at 191.
    for (int level = 1; level <= 62; ++level) {
        for (int entry = 3 * level + 2; entry <= 3 * level + 4; ++entry) set_entry(palette, entry, level, level, level);
    }
    set_entry(palette, 191, 63, 63, 63);
    // 192..197: spare mid greens.
    for (int entry = 192; entry <= 197; ++entry) set_green(palette, entry, 0.35 + 0.05 * (entry - 192), 0.5);
    // Texture background: dark, slightly varied greens.
    for (int entry = kBackgroundFirst; entry <= kBackgroundLast; ++entry) {
        const double t = double(entry - kBackgroundFirst) / (kBackgroundLast - kBackgroundFirst);
        set_green(palette, entry, 0.02 + t * 0.36, 0.1 + 0.2 * t);
    }
    // Leaf: bright greens, a little warmer in the light.
    for (int entry = kLeafFirst; entry <= kLeafLast; ++entry) {
        const double t = double(entry - kLeafFirst) / (kLeafLast - kLeafFirst);
        set_green(palette, entry, 0.42 + t * 0.58, t);
    }
    set_entry(palette, 255, 63, 63, 63);
    return palette;
}

void attach_palette(IndexedImage& image, const Palette& palette) {
    image.palette.resize(256);
    for (int entry = 0; entry < 256; ++entry) {
        for (int c = 0; c < 3; ++c) image.palette[entry][c] = dac_to_8bit(palette[3 * entry + c]);
    }
}
