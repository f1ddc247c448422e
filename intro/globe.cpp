#include "intro/globe.h"

#include <cmath>

#include "common/platform/platform.h"
#include "intro/intro_state.h"

void build_chord_table() {
    for (int32_t i = -kGlobeRadius; i <= kGlobeRadius; ++i) {
        const int16_t square = static_cast<int16_t>(kGlobeRadius * kGlobeRadius - i * i);
        // Truncating the floating-point root gives the integer root here:
        // every value is below 2^13, far inside double precision.
        chord_width[i] = static_cast<uint8_t>(std::trunc(std::sqrt(static_cast<double>(square))));
    }
}

void draw_globe() {
    for (int32_t i = -kGlobeRadius; i <= kGlobeRadius; ++i) {
        const int32_t w = chord_width[i];
        const int32_t row = i + kGlobeRadius;
        // Each row squeezes texture columns up to 160 into its 2w pixels,
        // centred on the middle of the band; w = 0 draws nothing.
        for (int32_t j = 1; j <= 2 * w; ++j) {
            const int32_t s = (kGlobeRadius * j) / w;
            band_pixel(row, j + 2 * kGlobeRadius - w) = texture_pixel(row, s);
        }
    }
}

void scroll_texture() {
    uint8_t kept[2];
    for (int32_t row = 1; row <= kGlobeRows; ++row) {
        block_copy(kept, &texture_pixel(row, 1), 2);
        block_copy(&texture_pixel(row, 1), &texture_pixel(row, 3), kGlobeColumns - 2);
        block_copy(&texture_pixel(row, kGlobeColumns - 1), kept, 2);
    }
}
